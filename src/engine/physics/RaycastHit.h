#pragma once
// Result of a ray or line query.

#include <limits>

#include "engine/core/Math.h"

namespace pf {

class Collider;
class Rigidbody;
class GameObject;

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's rigidbody; null when static
    Vec3 point{0.f};
    Vec3 normal{0.f};      // unit surface normal at the hit, facing the ray
    float distance = 0.f;  // from the ray origin along the direction
    // The collider's own object (not its rigidbody's); null when nothing was hit.
    GameObject* gameObject() const;
};

}  // namespace pf
