#pragma once
// A scripted finger for pictures of a drag on the home board: once the board is
// built it presses on the first pawn, pulls it most of the way to another cell it may
// go to, and holds there without letting go, so the target cell shows its highlight.

#include "engine/core/Math.h"

namespace pf {

class Camera;
class GridManager;
class PointerInput;

class HomeHoldDrag {
  public:
    explicit HomeHoldDrag(int frames = 14) : frames_(frames) {}

    // Before each frame.
    void BeforeFrame(PointerInput& input, GridManager& grid, const Camera& camera);
    bool holding() const { return step_ > frames_; }

  private:
    int frames_;
    int step_ = -1;
    Vec2 from_{0.f}, to_{0.f};
};

}  // namespace pf
