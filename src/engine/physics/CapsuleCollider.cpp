/*
 * Reduces the capsule's fields and the world scale to an axis, a radius and a cylinder length,
 * which the Bullet shape and the volume both use, so the two agree.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/physics/BulletMath.h"
#include "engine/physics/ShapeLimits.h"

namespace pf {
namespace {

struct Dims {
    int axis;
    float radius;
    float length;  // between the cap centres
};

Dims Scaled(const CapsuleCollider& c, Vec3 scale) {
    Vec3 a = glm::abs(scale);
    // Clamped because it indexes the scale and picks the shape class.
    int axis = std::clamp(c.direction, 0, 2);
    float across = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
    float r = std::max(std::abs(c.radius) * across, kMinShapeExtent);
    float full = std::abs(c.height) * a[axis];
    // Bullet wants the length without caps. Radius 0.5 and height 2 along y at scale (1, 3, 2)
    // give radius 1, full length 6 and 4 here; a height under the diameter leaves a sphere.
    return {axis, r, std::max(0.f, full - 2.f * r)};
}

}  // namespace

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(Vec3 scale) const {
    Dims d = Scaled(*this, scale);
    switch (d.axis) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(d.radius, d.length);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(d.radius, d.length);
        default:
            return std::make_unique<btCapsuleShape>(d.radius, d.length);
    }
}

float CapsuleCollider::Volume(Vec3 scale) const {
    Dims d = Scaled(*this, scale);
    float r2 = d.radius * d.radius;
    return std::numbers::pi_v<float> * r2 * (d.length + 4.f / 3.f * d.radius);
}

void CapsuleCollider::ShapeParams(float* out) const {
    out[0] = radius;
    out[1] = height;
    out[2] = float(direction);
}

}  // namespace pf
