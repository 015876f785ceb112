#pragma once
// Small questions the piece code asks in many places: tag prefixes, unit vectors,
// and which object a collider stands for.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace pf {

inline bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The zero vector stays zero instead of turning into NaN.
inline Vec3 Unit(Vec3 v) {
    float len = glm::length(v);
    return len > 1e-9f ? v / len : Vec3(0.f);
}

// The object a collider stands for: its body's owner when it has one.
inline GameObject& OwnerOf(Collider& c) {
    if (Rigidbody* body = c.attachedRigidbody()) return body->gameObject();
    return c.gameObject();
}

}  // namespace pf
