#pragma once
// Smooths the drawing of an object that moves in fixed steps (a physics body): the
// renderer samples the pose after every fixed step and draws the blend of the last two
// samples by Scene::interpolation(), one step behind the simulation. Children are
// drawn relative to the blended pose. When something moves the object between fixed
// steps (a teleport, a tween), it is drawn where it is and blending restarts there.
// Add the Renderer to the scene after the physics system, so samples see the stepped
// pose.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pf {

class Interpolator : public Component {
  public:
    // Forget the history: draw at the current pose from now on.
    void Teleport();

    // Renderer side. Sample after each fixed step; PoseAt gives the pose to draw and
    // false when there is nothing to blend yet (draw the live pose).
    void Sample();
    bool PoseAt(float alpha, Vec3& position, Quat& rotation);

    void OnEnable() override;
    void OnDisable() override;

  private:
    Vec3 previousPosition_{0.f}, currentPosition_{0.f};
    Quat previousRotation_ = QuatIdentity(), currentRotation_ = QuatIdentity();
    bool sampled_ = false;
};

}  // namespace pf
