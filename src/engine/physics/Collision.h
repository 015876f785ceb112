#pragma once
// What a component receives in OnCollisionEnter / OnCollisionExit. Everything is
// seen from the receiving object: the fields name the *other* side, normals point
// from the other side toward the receiver, relativeVelocity is the other side's
// velocity minus the receiver's (at the moment of impact for an enter), and impulse
// is the total impulse the step's contacts applied to the receiver.
// The pointers are valid for the duration of the call only.

#include <vector>

#include "engine/core/Math.h"

namespace pf {

class Collider;
class Rigidbody;
class GameObject;

struct ContactPoint {
    Vec3 point{0.f};   // midway between the two surfaces
    Vec3 normal{0.f};  // unit, from the other side toward the receiver
};

struct Collision {
    Collider* collider = nullptr;        // the other collider
    Rigidbody* rigidbody = nullptr;      // its rigidbody; null for a static collider
    GameObject* gameObject = nullptr;    // the other receiver: its rigidbody's object, or the collider's
    std::vector<ContactPoint> contacts;  // empty on exit
    Vec3 relativeVelocity{0.f};
    Vec3 impulse{0.f};  // zero on exit
};

}  // namespace pf
