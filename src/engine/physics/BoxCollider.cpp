/*
 * Turns the box's size and the object's scale into Bullet's shape, a volume and change-detection
 * values.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/physics/BulletMath.h"
#include "engine/physics/ShapeLimits.h"

namespace pf {

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(Vec3 scale) const {
    // btBoxShape takes half extents: size 2 at scale -3 gives 3.
    Vec3 half = glm::max(glm::abs(size * scale) * 0.5f, Vec3(kMinShapeExtent));
    return std::make_unique<btBoxShape>(ToBt(half));
}

float BoxCollider::Volume(Vec3 scale) const {
    Vec3 s = glm::abs(size * scale);
    return s.x * s.y * s.z;
}

void BoxCollider::ShapeParams(float* out) const {
    out[0] = size.x;
    out[1] = size.y;
    out[2] = size.z;
}

}  // namespace pf
