#pragma once
// Plays the first-run tutorial as a new player would: at each step a drag through the
// input layer from the player's piece at the computer piece the step is about, then OK.

#include "app/Bot.h"

namespace pf {

struct TutorialScene;

class TutorialManager;

class TutorialBot {
  public:
    // The computer piece the current step is about, once every piece in sight is at rest
    // and the step's set-up has put it out; none otherwise.
    static GameObject* Target(const TutorialManager& m);

    explicit TutorialBot(TutorialScene& t, const PlayerModel& model = PlayerModel::Chosen())
        : t_(t), model_(model) {}
    void BeforeFrame();
    int shots() const { return shots_; }

  private:
    TutorialScene& t_;
    PlayerModel model_;
    int shots_ = 0;
    double nextShot_ = 0;
};

}  // namespace pf
