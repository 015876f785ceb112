#pragma once
// Says when a screen worth a picture has settled in a windowed game: the loader, the
// home, the matchmaking search, the sword offered on the player's turn, the shield's
// countdown on the computer's, the next-round popup, the win screen, the reward fill bar,
// the loss screen, the settings (opened for the picture from the home screen), and the
// shop (opened the same way): its skins and models tabs, a page locked by level, the page
// coming soon, and the roulette mid-spin.

#include <string>

namespace pf {

class LevelRunner;
struct LevelScene;

class ScreenCue {
  public:
    explicit ScreenCue(std::string moment) : moment_(std::move(moment)) {}
    // After each frame; true once, on the frame to capture.
    bool AfterFrame(LevelRunner& runner);

  private:
    bool Holds(LevelRunner& runner);
    bool ShopHolds(LevelScene& level);
    double HoldSeconds() const;

    std::string moment_;
    double since_ = -1;
    double shopOpenedAt_ = 0;
    bool fired_ = false;
};

}  // namespace pf
