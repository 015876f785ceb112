/*
 * Ties a collider's lifetime to its scene's PhysicsWorld: enabling adds it, disabling or
 * destruction removes it, and Refresh passes through only while it is registered.
 */
#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace pf {

Collider::Collider() = default;

Collider::~Collider() {
    // Normally gone already (OnDisable); never call game code from a destructor.
    if (registered_ && world_) world_->RemoveCollider(this, false);
}

void Collider::OnEnable() {
    PhysicsWorld::Of(scene()).AddCollider(this);
}

void Collider::OnDisable() {
    if (registered_ && world_) world_->RemoveCollider(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().GetComponentInParent<Rigidbody>();
}

void Collider::Refresh() {
    if (registered_ && world_) world_->Refresh(this);
}

Collider::ShapeKey Collider::Key() const {
    // Zero-filled, so slots a shape leaves unwritten compare equal between keys; the center takes
    // the first three, the shape's own fields follow.
    ShapeKey k{};
    k[0] = center.x;
    k[1] = center.y;
    k[2] = center.z;
    ShapeParams(k.data() + 3);
    return k;
}

}  // namespace pf
