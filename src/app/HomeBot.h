#pragma once
// Plays the home board as a thrifty player would, through the input layer: it drags
// a pawn onto an equal one whenever two can merge, taps the pawn button while a pawn
// is affordable and a cell is free, else the cell button while a cell is allowed and
// affordable; once a visit it may move a pawn to a free cell or tap a button it cannot
// afford. One action at a time, each once the last has settled.

#include "app/HomeScene.h"
#include "engine/core/Math.h"

namespace pf {

class HomeBot {
  public:
    explicit HomeBot(HomeScene& scene) : h_(scene) {}

    // Before each frame.
    void BeforeFrame();
    // Nothing left to do: no merge, nothing affordable.
    bool done() const { return done_; }
    int actions() const { return actions_; }

  private:
    bool Merge();
    bool Buy();
    bool Wander();
    void Tap(GameObject& button);
    void DragCell(Vec3 from, Vec3 to);
    Vec2 ScreenOf(Vec3 world) const;

    HomeScene& h_;
    int settle_ = 0;  // frames to wait before the next action
    bool wandered_ = false;
    bool triedShort_ = false;
    bool done_ = false;
    int actions_ = 0;
};

}  // namespace pf
