#pragma once
// A simulated body. Its colliders are the ones on its object and on children that
// have no Rigidbody of their own; without colliders it still moves, touching nothing.
//
// Each fixed step of length dt runs, for an awake, non-kinematic body:
//   v <- v + (F/m + a) dt + J/m + dv + g dt     forces added since the last step
//   v <- v / (1 + drag dt)                     the drag law, used for every body
//   w <- w + I^-1 (T dt + L) + (alpha dt + dw) torques, likewise
//   w <- w / (1 + angularDrag dt)
// then contacts are solved and the pose advances by the resulting velocities. So
// with no forces and no contacts, after N steps v_N = v_0 / (1 + drag dt)^N. The
// law never reverses a velocity whatever drag and dt are; drag 0 means no damping.
//
// Settings (mass, drag, isKinematic, useGravity, constraints, the object's layer)
// are plain fields read at the next step. The pose follows the Transform: after
// each step the body's pose is written to it, and a Transform moved by code (a
// teleport) is detected and pushed to the body before the next step or query.
// Teleports keep the velocity; MovePosition/MoveRotation move a kinematic body
// during the next step (pushing what it meets) and teleport a dynamic one.
//
// Kinematic: not moved by gravity, forces or contacts, keeps its pose and pushes
// dynamic bodies; turning it back to dynamic starts from rest. Constraints freeze
// world axes: a frozen position axis of the centre of mass keeps its value exactly,
// and with all three rotation axes frozen the rotation is kept exactly.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsTag.h"

class btRigidBody;
class btCompoundShape;

namespace pf {

class PhysicsWorld;
class Collider;
class Transform;

struct RigidbodyConstraints {
    enum : uint32_t {
        None = 0,
        FreezePositionX = 1u << 1,
        FreezePositionY = 1u << 2,
        FreezePositionZ = 1u << 3,
        FreezeRotationX = 1u << 4,
        FreezeRotationY = 1u << 5,
        FreezeRotationZ = 1u << 6,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };
};

enum class ForceMode {
    Force,           // dv = F / mass * step
    Acceleration,    // dv = F * step
    Impulse,         // dv = F / mass
    VelocityChange,  // dv = F
};

class Rigidbody final : public Component {
  public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1.f;  // kg; values under 1e-7 count as 1e-7
    float drag = 0.f;  // 1/s, see the law above
    float angularDrag = 0.05f;
    bool isKinematic = false;
    bool useGravity = true;
    uint32_t constraints = RigidbodyConstraints::None;
    // Fast motion is swept so a thin body cannot pass through another within one step.
    // Small bodies whose passing through costs nothing (debris) can do without it: the
    // sweeps are a ray query each per step. Read when the body is first built.
    bool continuousCollision = true;

    // Velocity of the centre of mass, m/s, and angular velocity, rad/s (world axes).
    Vec3 velocity() const;
    void SetVelocity(Vec3 v);  // ignored while kinematic
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 w);

    // Applied at the next step (see ForceMode); wake the body. Ignored while kinematic.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);
    // The object's world pose (the Transform's), not the centre of mass.
    Vec3 position() const;
    Quat rotation() const;

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    friend class ContactTracker;
    friend class ContactMaterials;

    PhysicsWorld* world_ = nullptr;
    bool registered_ = false;
    size_t worldIndex_ = 0;

    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    PhysicsTag tag_;
    bool inWorld_ = false;
    bool dirty_ = true;  // shape or collider set changed

    std::vector<Collider*> members_;   // every collider attached here
    std::vector<Collider*> solids_;    // the shape's parts, by compound child index
    std::vector<Collider*> triggers_;  // attached triggers, each its own Bullet object

    // Centre-of-mass frame relative to the object, and inertia per unit mass.
    Vec3 principalPosition_{0.f};
    Quat principalRotation_ = QuatIdentity();
    bool principalIdentity_ = true;
    Vec3 unitInertia_{1.f};

    // Settings the Bullet body was last given.
    float appliedMass_ = 1.f;
    bool appliedKinematic_ = false;
    uint32_t appliedConstraints_ = 0;

    // The Transform as last written or read, to tell teleports apart.
    Vec3 seenLocalPosition_{0.f};
    Quat seenLocalRotation_ = QuatIdentity();
    const Transform* seenParent_ = nullptr;
    Vec3 seenParentPosition_{0.f};
    Quat seenParentRotation_ = QuatIdentity();
    Vec3 seenParentScale_{1.f};

    Vec3 freezePosition_{0.f};  // centre of mass when the constraints were set
    Quat freezeRotation_ = QuatIdentity();

    // Waiting for the next step.
    Vec3 force_{0.f}, acceleration_{0.f}, impulse_{0.f}, velocityChange_{0.f};
    Vec3 torque_{0.f}, angularAcceleration_{0.f}, angularImpulse_{0.f}, angularVelocityChange_{0.f};
    bool hasMovePosition_ = false, hasMoveRotation_ = false;
    Vec3 movePosition_{0.f};
    Quat moveRotation_ = QuatIdentity();
    Vec3 startVelocity_{0.f}, startAngularVelocity_{0.f};  // set before the body exists
    bool startAsleep_ = false;

    bool movedThisStep_ = false;   // kinematic moved by MovePosition/MoveRotation
    bool activeThisStep_ = false;  // was simulated in the last step
    Vec3 stepVelocity_{0.f};       // velocity entering the last step's contact solve
    // Velocity before the last step's forces: whether a contact slides (static or
    // dynamic friction) is judged on this, not on this step's push.
    Vec3 restVelocity_{0.f};
    Vec3 restAngularVelocity_{0.f};
};

}  // namespace pf
