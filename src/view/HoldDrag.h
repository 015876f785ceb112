#pragma once
// A scripted finger for pictures of the aim: on the player's first chance to shoot
// it presses on the player's piece nearest the computer's, pulls back away from its
// target over a few frames and then holds there without letting go.

#include "engine/core/Math.h"

namespace pf {

class PointerInput;

class HoldDrag {
  public:
    explicit HoldDrag(float pull = 3.f, int frames = 12) : pull_(pull), frames_(frames) {}

    // Before each frame.
    void BeforeFrame(PointerInput& input);
    bool holding() const { return step_ > frames_; }

  private:
    float pull_;
    int frames_;
    int step_ = -1;  // -1 waiting for the turn; then frames into the pull
    Vec2 from_{0.f}, to_{0.f};
};

}  // namespace pf
