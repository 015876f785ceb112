#pragma once
// Convex mesh collider: the convex hull of a point cloud in the object's local
// space. The hull is rounded outward by a small margin (at most 2 cm, less for small
// hulls) so that contacts stay robust.

#include <vector>

#include "engine/physics/Collider.h"

namespace pf {

class MeshCollider : public Collider {
  public:
    const std::vector<Vec3>& points() const { return points_; }
    // Takes effect at the next step or query.
    void SetPoints(std::vector<Vec3> points);

    std::unique_ptr<btCollisionShape> BuildShape(Vec3 scale) const override;
    float Volume(Vec3 scale) const override;

  protected:
    void ShapeParams(float* out) const override;

  private:
    std::vector<Vec3> points_;
    unsigned version_ = 0;
};

}  // namespace pf
