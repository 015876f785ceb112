#pragma once
// Plays a bonus course as a player would: a drag through the input layer from one of the
// course's pieces, aimed at the nearest target pad with the pull it takes to get there
// (with the chosen player model's noise), then the result screen's answers: the doubled
// coins or the replay when a video is there, else continue.

#include "app/Bot.h"

namespace pf {

class BonusMapManager;
class PointerInput;

class BonusBot {
  public:
    BonusBot(BonusMapManager& bonus, PointerInput& input, const PlayerModel& model = PlayerModel::Chosen())
        : bonus_(bonus), input_(input), model_(model) {}
    void BeforeFrame();
    int shots() const { return shots_; }

  private:
    BonusMapManager& bonus_;
    PointerInput& input_;
    PlayerModel model_;
    int shots_ = 0;
    int shotAt_ = -1;  // the course's shot count when the bot last dragged
    double waitUntil_ = 0;
};

}  // namespace pf
