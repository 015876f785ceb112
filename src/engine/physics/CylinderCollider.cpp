/*
 * Both the Bullet shape and the volume come from the same scaled, clamped half extents, so they
 * agree even for tiny or mirrored scales.
 */
#include "engine/physics/CylinderCollider.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/physics/BulletMath.h"
#include "engine/physics/ShapeLimits.h"

namespace pf {
namespace {

Vec2 Scaled(float radius, float height, Vec3 scale) {
    Vec3 a = glm::abs(scale);
    // Radius 0.5 and height 1 at scale (2, 3, -4) give 2 and 1.5 before the lower limit applies.
    return {std::max(std::abs(radius) * std::max(a.x, a.z), kMinShapeExtent),
            std::max(std::abs(height) * a.y * 0.5f, kMinShapeExtent)};
}

}  // namespace

std::unique_ptr<btCollisionShape> CylinderCollider::BuildShape(Vec3 scale) const {
    Vec2 d = Scaled(radius, height, scale);
    return std::make_unique<btCylinderShape>(btVector3(d.x, d.y, d.x));
}

float CylinderCollider::Volume(Vec3 scale) const {
    Vec2 d = Scaled(radius, height, scale);
    return std::numbers::pi_v<float> * d.x * d.x * 2.f * d.y;
}

void CylinderCollider::ShapeParams(float* out) const {
    // Unscaled values; out needs room for two floats.
    out[0] = radius;
    out[1] = height;
}

}  // namespace pf
