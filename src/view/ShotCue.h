#pragma once
// Says when a moment worth a screenshot has come: the round laid out, the player or
// the computer aiming, a shot under way, a piece dropping into the water, the round won or lost. Each
// moment is held for a few frames so its effects have begun.

#include <optional>
#include <string>

namespace pf {

enum class ShotMoment { Start, PlayerAim, ComputerAim, Moving, Falling, Won, Lost };

class ShotCue {
  public:
    explicit ShotCue(ShotMoment moment) : moment_(moment) {}
    // "start", "player-aim", "computer-aim", "moving", "falling", "won", "lost".
    static std::optional<ShotMoment> Parse(const std::string& name);

    // After each frame; true once, on the frame to capture.
    bool AfterFrame();

  private:
    bool Holds() const;
    int HoldFrames() const;

    ShotMoment moment_;
    int heldFor_ = -1;
    bool fired_ = false;
};

}  // namespace pf
