/*
 * Runs one endless sequence that tweens to minpos, then maxpos, waiting out each move and its hold
 * before starting the next.
 */
#include "ui/FlatMovementWithDelay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace pf {

void FlatMovementWithDelay::Start() {
    if (isx)
        StartSequence(Loop(0));
    else if (isz)
        StartSequence(Loop(2));
}

void FlatMovementWithDelay::MoveTo(int axis, float value) {
    // Reads the position afresh each leg, so the other two axes target their current values.
    Vec3 to = transform().localPosition;
    to[axis] = value;
    scene().tweens().LocalMove(gameObject(), to, speed).SetEase(Ease::InOutQuad);
}

Sequence FlatMovementWithDelay::Loop(int axis) {
    for (;;) {
        MoveTo(axis, minpos);
        co_await Wait(speed + hold1time);
        MoveTo(axis, maxpos);
        co_await Wait(speed + hold2time);
    }
}

}  // namespace pf
