/*
 * Builds the Bullet sphere and computes its volume from one shared scaled radius, so the two
 * agree.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/physics/BulletMath.h"
#include "engine/physics/ShapeLimits.h"

namespace pf {
namespace {

float ScaledRadius(float radius, Vec3 scale) {
    Vec3 a = glm::abs(scale);
    // Signs are dropped: radius 0.5 under scale (1, -3, 2) gives 1.5. The result never falls below
    // kMinShapeExtent.
    return std::max(std::abs(radius) * std::max({a.x, a.y, a.z}), kMinShapeExtent);
}

}  // namespace

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(Vec3 scale) const {
    return std::make_unique<btSphereShape>(ScaledRadius(radius, scale));
}

float SphereCollider::Volume(Vec3 scale) const {
    float r = ScaledRadius(radius, scale);
    return 4.f / 3.f * std::numbers::pi_v<float> * r * r * r;
}

void SphereCollider::ShapeParams(float* out) const {
    // The raw radius, without scale or minimum applied.
    out[0] = radius;
}

}  // namespace pf
