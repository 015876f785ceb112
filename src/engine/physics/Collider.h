#pragma once
// Base of the colliders. A collider on an object with a Rigidbody, or on a child of
// one (that has no Rigidbody of its own), is part of that body's shape, placed by the
// child's pose and scale; a collider with no Rigidbody above it is static. A trigger
// reports overlaps (OnTriggerEnter/Exit) and pushes nothing.
//
// Shape fields (center, size, radius...), isTrigger, the object's scale and, for a
// collider on a child of its rigidbody, the child's local pose are watched: changes
// take effect at the next step. Changes nothing watches (moving an object between
// the collider and its rigidbody, re-parenting the collider under another
// rigidbody) take effect after Refresh().
//
// Layers: a rigidbody's solid colliders collide as the rigidbody's object's layer;
// static colliders and triggers use their own object's layer. Queries test each
// collider's own object's layer.

#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsTag.h"

class btCollisionShape;
class btCollisionObject;

namespace pf {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
  public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    Vec3 center{0.f};  // in the object's local space, scaled with it
    PhysicMaterial material;

    // The rigidbody this collider belongs to (the nearest on this object or a
    // parent); null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // Re-reads the hierarchy and rebuilds the shape at the next step.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;

    static constexpr int kShapeParams = 5;
    using ShapeKey = std::array<float, 3 + kShapeParams>;

    // The shape at an absolute scale (the object's world scale), centred on the
    // collider's origin; null when the fields describe no usable shape.
    virtual std::unique_ptr<btCollisionShape> BuildShape(Vec3 scale) const = 0;
    // Volume at that scale; a rigidbody spreads its mass over its colliders by volume.
    virtual float Volume(Vec3 scale) const = 0;

  protected:
    // The fields that define the shape besides center and scale.
    virtual void ShapeParams(float* out) const = 0;

  private:
    friend class PhysicsWorld;
    friend class ContactTracker;

    ShapeKey Key() const;

    PhysicsWorld* world_ = nullptr;
    bool registered_ = false;
    size_t worldIndex_ = 0;

    // Placement: a member of body_, parked under a rigidbody that is not live, or
    // static (its own Bullet object).
    Rigidbody* body_ = nullptr;
    bool parked_ = false;
    bool resolved_ = false;

    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // static colliders and triggers
    PhysicsTag tag_;
    bool inWorld_ = false;
    bool dirty_ = true;

    // What the Bullet side was built from, to notice changes.
    ShapeKey builtKey_{};
    Vec3 builtScale_{1.f};
    bool builtTrigger_ = false;
    Vec3 seenLocalPosition_{0.f};  // a member on a child of its rigidbody
    Quat seenLocalRotation_ = QuatIdentity();
    Vec3 seenPosition_{0.f};  // own objects: world pose last given to Bullet
    Quat seenRotation_ = QuatIdentity();
    Vec3 relativePosition_{0.f};  // members and attached triggers: pose in the body object's frame
    Quat relativeRotation_ = QuatIdentity();
};

}  // namespace pf
