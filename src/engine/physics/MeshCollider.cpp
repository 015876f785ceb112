/*
 * Builds a Bullet convex hull from a point cloud and estimates its volume. The points never go
 * into the shape parameters: SetPoints bumps a counter, and ShapeParams reports that instead.
 */
#include "engine/physics/MeshCollider.h"

#include <algorithm>

#include "engine/physics/BulletMath.h"
#include "engine/physics/ShapeLimits.h"

namespace pf {

void MeshCollider::SetPoints(std::vector<Vec3> points) {
    points_ = std::move(points);
    ++version_;
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(Vec3 scale) const {
    if (points_.empty()) return nullptr;
    auto hull = std::make_unique<btConvexHullShape>();
    // `false` puts off the bounds update, so recalcLocalAabb must follow before getAabb reads
    // them.
    for (Vec3 p : points_) hull->addPoint(ToBt(p * scale), false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    btVector3 mn, mx;
    hull->getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 half = (mx - mn) * 0.5f;
    float smallest = std::max(std::min({half.x(), half.y(), half.z()}), kMinShapeExtent);
    // A smallest half extent of 0.1 gives a margin of 0.01; from 0.2 up the 0.02 cap holds.
    hull->setMargin(std::min(0.02f, 0.1f * smallest));
    hull->initializePolyhedralFeatures();
    return hull;
}

// Volume of the scaled points' bounding box, not of the hull: a corner tetrahedron with unit legs
// gives 1, not 1/6.
float MeshCollider::Volume(Vec3 scale) const {
    if (points_.empty()) return 0.f;
    Vec3 mn(points_[0] * scale), mx = mn;
    for (Vec3 p : points_) {
        mn = glm::min(mn, p * scale);
        mx = glm::max(mx, p * scale);
    }
    Vec3 s = mx - mn;
    return s.x * s.y * s.z;
}

void MeshCollider::ShapeParams(float* out) const {
    out[0] = float(version_);
}

}  // namespace pf
