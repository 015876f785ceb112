#pragma once
// The walker on a home-board piece: it walks in straight lines from waypoint to
// waypoint at its speed, at most three waypoints a walk (one island to the next), and
// stops at the last.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pf {

class GameObject;

class PawnBridgeMovement : public Component {
  public:
    std::vector<Vec3> movePos;  // the level's waypoints, three per island
    int currentMovementIndex = 0;
    int movedSteps = 0;
    float MovementSpeed = 1;  // units per second
    bool Moving = false;
    bool MovingDirect = false;  // jump to the first waypoint on the next frame

    void Update() override;
    // A board piece replaced during the level (it grew) walks on with the old one's route.
    static void HandOver(GameObject& from, GameObject& to);

    static constexpr float kStride = 0.45f;  // units between footfalls

  private:
    // Counts the distance walked and reports a `step` at every stride.
    void Stride(float walked);
    float walked_ = 0;
};

}  // namespace pf
