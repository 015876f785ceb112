#pragma once
// The scene's physics: a Bullet world stepped once per fixed step, the registry of
// rigidbodies and colliders, contact and trigger events, and ray/line/sphere queries.
//
// Add it to a scene with scene.AddSystem<PhysicsWorld>() before any physics
// component, or let PhysicsWorld::Of(scene) (which the components call) create it on
// first use. Scene destroys it after every object.
//
// Each FixedStep(dt) is exactly one Bullet step of dt (no substeps of our own):
//   1. pending structural changes are built (new, removed or resized colliders,
//      kinematic switches, layers, the collision matrix), teleports are pushed to
//      the bodies, and forces, gravity and drag update the velocities (Rigidbody.h);
//   2. Bullet detects contacts at those poses, solves them and integrates;
//   3. poses are written back to the Transforms;
//   4. touching pairs are compared with the last step's and the enter and exit
//      events are raised (below).
//
// Solver settings, chosen for small stacks of sliding pucks:
//   - our contact solver (ContactSolver.h; Bullet's own instead on request, see
//     PhysicsSolver.h): sequential impulses, at most 5 iterations, full warm
//     starting (a stack starts each step from the last step's impulses, so it does
//     not creep apart); all awake islands are solved together in one call, and the
//     iterations stop early once one changes almost nothing;
//   - friction per contact patch: two tangent rows (along the sliding and across
//     it) and a twist row at each manifold's centre, bounded by the patch's normal
//     impulse: a sliding puck brakes straight at exactly mu * g, a resting stack
//     holds (Bullet's solver has two tangent rows at every point instead);
//   - overlap under 5 mm is removed a fifth per step through the contact velocity
//     (keeps sliding pucks flat); deeper overlap 80% per step by a separate push
//     (split impulse) that adds no velocity, so a landing piece does not hop;
//   - contacts of upright cylinders with boxes and cylinders (pieces on islands, in
//     stacks, against barriers and each other) are computed in closed form
//     (CylinderContactAlgorithm.h); other convex pairs get one new point a step from
//     GJK and EPA, which the manifold keeps (up to four) while they persist;
//   - contacts persist while the shapes stay within Bullet's breaking distance (2%
//     of the smaller shape's size); a pair counts as touching once within 1 mm or
//     once the solver pushes on it;
//   - continuous collision for fast bodies: a body that moves more than its
//     smallest half extent in a step is swept, so flicked pucks do not pass through
//     thin barriers (unless it is below everything fixed, with nothing left to hit);
//   - bodies sleep after 0.5 s under 0.05 m/s and 0.05 rad/s.
//
// Events. A pair is two colliders that touch (solid pairs) or overlap (a trigger
// and anything). OnCollisionEnter/Exit go to the components of both receivers, once
// per pair: a receiver is the object that owns the collider's rigidbody, or the
// collider's own object when static. OnTriggerEnter/Exit(other) go to the trigger
// collider's own object and to the other side's receiver. Within one step exits are
// raised before enters. Events are raised after the step from a copy, so callbacks
// may create, destroy, activate or deactivate anything; only live (active and
// enabled) components are called, and each call re-checks that both sides exist.
// A collider that is deactivated or destroyed while in a pair ends the pair at once:
// the other side gets the exit right then (the leaving side gets nothing). Solid
// pairs need a non-kinematic rigidbody on one side; trigger pairs need a rigidbody
// (kinematic or not) on one side. Colliders of one rigidbody never pair.
//
// Queries see the poses of the last step plus any teleports since, and colliders
// added or removed since; edited shapes and settings of bodies show from the next
// step. Triggers are skipped unless asked for (Raycast's hitTriggers); the layer
// mask tests each collider's own object's layer. A ray that starts inside a
// collider does not hit it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsSolver.h"
#include "engine/physics/RaycastHit.h"

class btDefaultCollisionConfiguration;
struct btCollisionAlgorithmCreateFunc;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btCollisionShape;
class btCollisionObject;

namespace pf {

class Rigidbody;
class Collider;
class BulletContactSolver;
class ContactSolver;
class ContactTracker;
class DynamicsWorld;
class PairFilter;
struct ContactEvent;
struct WorldFrame;
struct Pose;

class PhysicsWorld final : public SceneSystem {
  public:
    explicit PhysicsWorld(PhysicsSolver solver = PhysicsSolverFromEnvironment());
    ~PhysicsWorld() override;

    // The scene's world, created on first use.
    static PhysicsWorld& Of(Scene& scene);

    void FixedStep(Scene& scene, float dt) override;
    // One step outside the scene's frame (tools and benchmarks).
    void Step(float dt);

    // First collider hit by the ray within maxDistance (direction need not be unit).
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                 uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = false) const;
    // First collider on the segment from start to end; triggers are skipped.
    bool Linecast(Vec3 start, Vec3 end, RaycastHit& hit, uint32_t layerMask = kDefaultRaycastLayers) const;
    // Every collider overlapping the sphere, each once; triggers are not included.
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers) const;

    Vec3 gravity() const { return gravity_; }
    void SetGravity(Vec3 g) { gravity_ = g; }
    int64_t stepCount() const { return steps_; }
    PhysicsSolver solver() const { return solverKind_; }

  private:
    friend class Rigidbody;
    friend class Collider;

    // Registration, from the components' OnEnable/OnDisable.
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb, bool raiseExits = true);
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c, bool raiseExits = true);
    void Refresh(Collider* c);

    // Before a step (stepping) or a query: bring Bullet up to date.
    void Prepare(float dt, bool stepping);
    void ResolveTopology();
    void DetachCollider(Collider* c);
    bool MemberChanged(const Collider* c) const;
    void PrepareStatic(Collider* c);
    void BuildStatic(Collider* c, const WorldFrame& frame);
    void PrepareBody(Rigidbody* rb, float dt, bool stepping);
    void BuildBody(Rigidbody* rb);
    void BuildTrigger(Rigidbody* rb, Collider* c);
    void FollowBody(Rigidbody* rb);
    void ApplyMassAndKind(Rigidbody* rb);
    void ApplyConstraints(Rigidbody* rb);
    void Remember(Rigidbody* rb);
    void DetectTeleport(Rigidbody* rb);
    Pose BodyObjectPose(const Rigidbody* rb) const;
    static Pose BodyPose(const Rigidbody* rb, const Pose& object);
    void Teleport(Rigidbody* rb, Vec3 position, Quat rotation);
    void ForgetContacts(const btCollisionObject* body);
    void IntegrateForces(Rigidbody* rb, float dt);
    void ClearPending(Rigidbody* rb);
    void ReaddEverything();
    void WakeAround(const btCollisionObject* object);

    // After a step.
    void WriteBack();
    void WriteTransform(Rigidbody* rb, Vec3 position, Quat rotation);

    void AddToBullet(Rigidbody* rb);
    void RemoveFromBullet(Rigidbody* rb);
    void AddToBullet(Collider* c);
    void RemoveFromBullet(Collider* c);

    void Prepare() const;  // for queries

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> cylinderContacts_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<PairFilter> filter_;  // outlives the broadphase that calls it
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<ContactSolver> solver_;              // one of the two, by solverKind_
    std::unique_ptr<BulletContactSolver> bulletSolver_;
    std::unique_ptr<DynamicsWorld> world_;
    std::unique_ptr<btCollisionShape> emptyShape_;
    std::unique_ptr<ContactTracker> contacts_;

    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> colliders_;
    bool topologyDirty_ = false;
    uint64_t matrixVersion_ = 0;
    int64_t steps_ = 0;
    Vec3 gravity_{0.f, -9.81f, 0.f};
    PhysicsSolver solverKind_;
};

}  // namespace pf
