#pragma once
// Says when a screen worth a picture has settled in a windowed game: the loader, the
// home, the matchmaking search, the sword offered on the player's turn, the shield's
// countdown on the computer's, the next-round popup, the win screen, the reward fill bar,
// the loss screen, the settings (opened for the picture from the home screen).

#include <string>

namespace pf {

class LevelRunner;

class ScreenCue {
  public:
    explicit ScreenCue(std::string moment) : moment_(std::move(moment)) {}
    // After each frame; true once, on the frame to capture.
    bool AfterFrame(LevelRunner& runner);

  private:
    bool Holds(LevelRunner& runner);
    double HoldSeconds() const;

    std::string moment_;
    double since_ = -1;
    bool fired_ = false;
};

}  // namespace pf
