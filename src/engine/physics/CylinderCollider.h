#pragma once
// Upright cylinder collider (axis = local y), the shape of the pieces: `height` is
// the full height; the larger of the x and z scales sets the radius.

#include "engine/physics/Collider.h"

namespace pf {

class CylinderCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 1.f;

    std::unique_ptr<btCollisionShape> BuildShape(Vec3 scale) const override;
    float Volume(Vec3 scale) const override;

  protected:
    void ShapeParams(float* out) const override;
};

}  // namespace pf
