/*
 * Walks a board piece along its waypoints a frame at a time and reports its footfalls as `step`
 * events. Update moves the piece and passes the distance it covered to Stride, which shares one
 * frame mark among all walkers. HandOver carries the route and progress to a replacement piece.
 */
#include "levels/PawnBridgeMovement.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "match/MatchEvents.h"

namespace pf {

void PawnBridgeMovement::Update() {
    Transform& t = transform();
    if (Moving) {
        if (currentMovementIndex < 0 || size_t(currentMovementIndex) >= movePos.size()) {
            Moving = false;
            return;
        }
        const Vec3 target = movePos[size_t(currentMovementIndex)];
        const Vec3 at = t.position();
        const Vec3 to = target - at;
        const float step = MovementSpeed * Time::deltaTime;
        const float left = glm::length(to);
        // Landing on the target when the step would reach it prevents overshoot and keeps a zero
        // distance out of the division. With 2 units left and a step of 0.5, the piece moves a
        // quarter of the way.
        t.SetPosition(left <= step ? target : at + to * (step / left));
        Stride(std::min(step, left));
        if (glm::length(target - t.position()) < 0.01f) {
            if (size_t(currentMovementIndex) + 1 < movePos.size()) {
                ++currentMovementIndex;
                ++movedSteps;
                // Nothing in this class zeroes movedSteps, so a walk started with it still at 3
                // would end after one waypoint.
                if (movedSteps >= 3) Moving = false;
            } else {
                Moving = false;
            }
        }
    } else if (MovingDirect) {
        if (!movePos.empty()) t.SetPosition(movePos[0]);
        MovingDirect = false;
    }
}

void PawnBridgeMovement::Stride(float walked) {
    // The army marches in step: one footfall a frame at most, however many walk.
    static int64_t lastStepFrame = -1;
    walked_ += walked;
    if (walked_ < kStride) return;
    // Keeps the part of a stride left over: 1.0 walked holds two strides, leaves 0.1 and reports
    // one step.
    walked_ -= kStride * std::floor(walked_ / kStride);
    if (lastStepFrame == Time::frameCount) return;
    lastStepFrame = Time::frameCount;
    MatchEvents::Emit("step", {{"speed", MovementSpeed}});
}

void PawnBridgeMovement::HandOver(GameObject& from, GameObject& to) {
    const auto* old = from.GetComponent<PawnBridgeMovement>();
    if (!old) return;
    auto* w = to.GetComponent<PawnBridgeMovement>();
    if (!w) w = to.AddComponent<PawnBridgeMovement>();
    w->movePos = old->movePos;
    w->currentMovementIndex = old->currentMovementIndex;
    w->movedSteps = old->movedSteps;
    w->MovementSpeed = old->MovementSpeed;
}

}  // namespace pf
