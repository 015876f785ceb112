#pragma once
// Box collider: size along the object's local axes, centred on `center`.

#include "engine/physics/Collider.h"

namespace pf {

class BoxCollider : public Collider {
  public:
    Vec3 size{1.f};

    std::unique_ptr<btCollisionShape> BuildShape(Vec3 scale) const override;
    float Volume(Vec3 scale) const override;

  protected:
    void ShapeParams(float* out) const override;
};

}  // namespace pf
