#pragma once
// Sphere collider. Under a non-uniform scale the largest axis sets the radius.

#include "engine/physics/Collider.h"

namespace pf {

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;

    std::unique_ptr<btCollisionShape> BuildShape(Vec3 scale) const override;
    float Volume(Vec3 scale) const override;

  protected:
    void ShapeParams(float* out) const override;
};

}  // namespace pf
