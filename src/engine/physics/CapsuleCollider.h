#pragma once
// Capsule collider: `height` is the full length including both caps, along the
// local axis `direction` (0 = x, 1 = y, 2 = z). The larger of the two other scale
// axes sets the radius.

#include "engine/physics/Collider.h"

namespace pf {

class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.f;
    int direction = 1;

    std::unique_ptr<btCollisionShape> BuildShape(Vec3 scale) const override;
    float Volume(Vec3 scale) const override;

  protected:
    void ShapeParams(float* out) const override;
};

}  // namespace pf
