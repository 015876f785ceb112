#pragma once
// Internal to the physics layer: exact ray tests against Bullet's primitive shapes
// (box, sphere, cylinder, capsule), in closed form. A ray that starts inside a
// shape does not hit it.

#include <btBulletCollisionCommon.h>

namespace pf {

// Whether RayShape handles this shape type.
bool HasClosedFormRay(const btCollisionShape& shape);

// First hit of the ray from + t * dir (dir unit, 0 <= t <= maxT) on the shape placed at
// `pose`: the distance t and the world normal.
bool RayShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
              const btVector3& dir, btScalar maxT, btScalar& t, btVector3& normal);

}  // namespace pf
