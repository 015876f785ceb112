// PhysicsWorld: registry, per-step synchronisation with Bullet, stepping.
// Queries live in PhysicsQueries.cpp, contact events in ContactTracker.cpp.
//
// Index
//   [SECTION] Setup
//   [SECTION] Registration
//   [SECTION] Topology: which collider belongs to which body
//   [SECTION] Static colliders
//   [SECTION] Bodies: building
//   [SECTION] Bodies: before each step
//   [SECTION] Step and write-back
//   [SECTION] Bullet membership

#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>

#include "engine/physics/BulletContactSolver.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactSolver.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/CylinderContactAlgorithm.h"
#include "engine/physics/DynamicsWorld.h"
#include "engine/physics/PairFilter.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace pf {
namespace {

constexpr float kMinMass = 1e-7f;
constexpr float kSleepLinear = 0.05f;   // m/s
constexpr float kSleepAngular = 0.05f;  // rad/s
constexpr float kSleepTime = 0.5f;   // s under both before a body sleeps
constexpr int kAllGroups = -1;
// A body with no solid collider has no broadphase groups, so it pairs with nothing.
constexpr int kNoGroups = 0;

btVector3 Factors(uint32_t constraints, uint32_t xBit) {
    return btVector3(constraints & xBit ? 0.f : 1.f, constraints & (xBit << 1) ? 0.f : 1.f,
                     constraints & (xBit << 2) ? 0.f : 1.f);
}

}  // namespace

// [SECTION] Setup ---------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(PhysicsSolver solver) : solverKind_(solver) {
    // Bullet's default pools (4,096 manifolds and pair algorithms, several MB cleared
    // on creation) are sized for far bigger worlds; an island has tens of pairs and
    // anything past the pools comes from the heap.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 256;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    pools.m_customCollisionAlgorithmMaxElementSize = int(sizeof(CylinderContactAlgorithm));
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    // Resting and sliding pucks get their full contacts in closed form (below), so
    // GJK is left with edges and tumbling pieces, where one new point a step is the
    // right contact; sampling extra points around it cost more than the rest of
    // such a pair's step.
    config_->setConvexConvexMultipointIterations(0, 3);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    // Pieces are upright cylinders: their usual contacts have closed forms.
    cylinderContacts_ = std::make_unique<CylinderContactAlgorithm::CreateFunc>(
        config_->getCollisionAlgorithmCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE));
    dispatcher_->registerCollisionCreateFunc(CYLINDER_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                             cylinderContacts_.get());
    dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE,
                                             cylinderContacts_.get());
    dispatcher_->registerCollisionCreateFunc(CYLINDER_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE,
                                             cylinderContacts_.get());
    filter_ = std::make_unique<PairFilter>();
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    btConstraintSolver* chosen = nullptr;
    if (solver == PhysicsSolver::Bullet)
        chosen = (bulletSolver_ = std::make_unique<BulletContactSolver>()).get();
    else
        chosen = (solver_ = std::make_unique<ContactSolver>()).get();
    world_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), chosen, config_.get());
    if (solver_) solver_->SetWorld(world_.get());
    if (bulletSolver_) bulletSolver_->SetWorld(world_.get());
    // Bodies get their gravity from us (Rigidbody.h); this one is for Bullet's own tools.
    world_->setGravity(ToBt(gravity_));
    // Only moving objects need new bounds each step; we update the others when they move.
    world_->setForceUpdateAllAabbs(false);
    btContactSolverInfo& info = world_->getSolverInfo();
    // Five passes hold a stack of three pucks to a fraction of a millimetre over
    // seconds; with four it creeps by millimetres.
    info.m_numIterations = 5;
    // Overlap under 5 mm (a sliding or resting puck) is removed through the contact's
    // velocity, a fifth of it per step, which keeps a sliding puck flat; deeper
    // overlap (a landing) is pushed out, 80% per step, without adding velocity, so a
    // piece does not hop after it lands.
    info.m_erp = 0.2f;
    // Contacts closing slower than this do not bounce. It must stay well above one
    // step of gravity (0.2 m/s at 50 steps a second): a resting piece meets the
    // ground that fast every step and would otherwise hop, step after step, and
    // never fall asleep.
    info.m_restitutionVelocityThreshold = 1.f;
    info.m_erp2 = 0.8f;
    info.m_splitImpulse = 1;
    info.m_splitImpulsePenetrationThreshold = -0.005f;
    // Full warm starting: a stack starts each step from last step's impulses, which
    // is what keeps stacked pucks from creeping apart.
    info.m_warmstartingFactor = 1.f;
    // Islands still decide who sleeps, but the solver is handed every object and
    // manifold at once and keeps those of awake bodies: all awake islands are solved
    // together, their rows interleaved (ContactSolver), without Bullet sorting the
    // manifolds by island every step. Iterations stop once one changes (almost)
    // nothing: about a millimetre a second per row, far under what the eye or the
    // sleep test sees.
    world_->getSimulationIslandManager()->setSplitIslands(false);
    info.m_leastSquaresResidualThreshold = 1e-6f;
    // Bullet's solver nearest to ours: friction both ways at every point (ours has
    // them per patch and ignores the flag).
    if (solver == PhysicsSolver::Bullet) info.m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
    gDeactivationTime = kSleepTime;
    emptyShape_ = std::make_unique<btEmptyShape>();
    contacts_ = std::make_unique<ContactTracker>();
    matrixVersion_ = Physics::matrixVersion();
}

PhysicsWorld::~PhysicsWorld() {
    // The scene destroys its objects first; anything still registered (a world torn
    // down on its own) lets go of its Bullet objects here and forgets this world.
    while (!colliders_.empty()) {
        Collider* c = colliders_.back();
        RemoveCollider(c, false);
        c->world_ = nullptr;
    }
    while (!bodies_.empty()) {
        Rigidbody* rb = bodies_.back();
        RemoveBody(rb, false);
        rb->world_ = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
    if (PhysicsWorld* w = scene.GetSystem<PhysicsWorld>()) return *w;
    return scene.AddSystem<PhysicsWorld>();
}

// [SECTION] Registration --------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody* rb) {
    rb->world_ = this;
    rb->registered_ = true;
    rb->worldIndex_ = bodies_.size();
    bodies_.push_back(rb);
    rb->dirty_ = true;
    topologyDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* rb, bool raiseExits) {
    if (!rb->registered_) return;
    std::vector<ContactEvent> exits;
    for (Collider* c : rb->members_) contacts_->Forget(c, exits);
    RemoveFromBullet(rb);
    for (Collider* c : rb->members_) {
        RemoveFromBullet(c);
        c->object_.reset();
        c->shape_.reset();
        c->body_ = nullptr;
        c->resolved_ = false;
        c->dirty_ = true;
    }
    rb->members_.clear();
    rb->solids_.clear();
    rb->triggers_.clear();
    rb->body_.reset();
    rb->compound_.reset();
    ClearPending(rb);
    Rigidbody* last = bodies_.back();
    bodies_[rb->worldIndex_] = last;
    last->worldIndex_ = rb->worldIndex_;
    bodies_.pop_back();
    rb->registered_ = false;
    topologyDirty_ = true;
    if (raiseExits) contacts_->Dispatch(exits);
}

void PhysicsWorld::AddCollider(Collider* c) {
    c->world_ = this;
    c->registered_ = true;
    c->worldIndex_ = colliders_.size();
    colliders_.push_back(c);
    c->resolved_ = false;
    c->dirty_ = true;
    topologyDirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider* c, bool raiseExits) {
    if (!c->registered_) return;
    std::vector<ContactEvent> exits;
    contacts_->Forget(c, exits);
    DetachCollider(c);
    Collider* last = colliders_.back();
    colliders_[c->worldIndex_] = last;
    last->worldIndex_ = c->worldIndex_;
    colliders_.pop_back();
    c->registered_ = false;
    if (raiseExits) contacts_->Dispatch(exits);
}

void PhysicsWorld::Refresh(Collider* c) {
    c->resolved_ = false;
    c->dirty_ = true;
    if (c->body_) c->body_->dirty_ = true;
    topologyDirty_ = true;
}

// [SECTION] Topology: which collider belongs to which body ---------------------------

void PhysicsWorld::ResolveTopology() {
    topologyDirty_ = false;
    for (Collider* c : colliders_) {
        // Destroyed rigidbodies are skipped by the lookup, so their colliders move on.
        Rigidbody* rb = c->gameObject().GetComponentInParent<Rigidbody>();
        Rigidbody* member = rb && rb->registered_ ? rb : nullptr;
        const bool parked = rb && !rb->registered_;
        if (c->resolved_ && c->body_ == member && c->parked_ == parked) continue;
        DetachCollider(c);
        c->resolved_ = true;
        c->parked_ = parked;
        c->body_ = member;
        c->dirty_ = true;
        if (member) {
            member->members_.push_back(c);
            member->dirty_ = true;
            RemoveFromBullet(member);
        }
    }
}

void PhysicsWorld::DetachCollider(Collider* c) {
    if (Rigidbody* rb = c->body_) {
        // The body's shape may be this collider's: take the body out before freeing it.
        std::erase(rb->members_, c);
        rb->dirty_ = true;
        RemoveFromBullet(rb);
    }
    RemoveFromBullet(c);
    c->object_.reset();
    c->shape_.reset();
    c->body_ = nullptr;
    c->parked_ = false;
    c->resolved_ = false;
}

void PhysicsWorld::Prepare(float dt, bool stepping) {
    if (topologyDirty_) ResolveTopology();
    if (Physics::matrixVersion() != matrixVersion_) {
        matrixVersion_ = Physics::matrixVersion();
        ReaddEverything();
    }
    for (Collider* c : colliders_) {
        if (c->parked_) continue;
        if (!c->body_)
            PrepareStatic(c);
        else if (stepping && !c->body_->dirty_ && MemberChanged(c))
            c->body_->dirty_ = true;
    }
    for (Rigidbody* rb : bodies_) PrepareBody(rb, dt, stepping);
}

void PhysicsWorld::Prepare() const {
    const_cast<PhysicsWorld*>(this)->Prepare(0.f, false);
}

bool PhysicsWorld::MemberChanged(const Collider* c) const {
    const Transform& t = c->transform();
    if (c->isTrigger != c->builtTrigger_ || c->Key() != c->builtKey_ || ScaleOf(t) != c->builtScale_)
        return true;
    if (&c->gameObject() == &c->body_->gameObject()) return false;
    return t.localPosition != c->seenLocalPosition_ || t.localRotation != c->seenLocalRotation_;
}

// [SECTION] Static colliders ----------------------------------------------------------

void PhysicsWorld::PrepareStatic(Collider* c) {
    WorldFrame f = WorldOf(c->transform());
    if (c->dirty_ || c->isTrigger != c->builtTrigger_ || f.scale != c->builtScale_ ||
        c->Key() != c->builtKey_) {
        BuildStatic(c, f);
        return;
    }
    if (!c->object_) return;  // fields describe no shape
    const int layer = c->gameObject().layer;
    if (layer != c->tag_.layer) {
        c->tag_.layer = layer;
        RemoveFromBullet(c);
        AddToBullet(c);
    }
    if (f.position == c->seenPosition_ && f.rotation == c->seenRotation_) return;
    c->seenPosition_ = f.position;
    c->seenRotation_ = f.rotation;
    // Bodies resting on a moving static collider must not sleep through its move.
    WakeAround(c->object_.get());
    c->object_->setWorldTransform(ToBt(Pose{f.TransformPoint(c->center), f.rotation}));
    world_->updateSingleAabb(c->object_.get());
    WakeAround(c->object_.get());
}

void PhysicsWorld::BuildStatic(Collider* c, const WorldFrame& f) {
    RemoveFromBullet(c);
    c->shape_ = c->BuildShape(glm::abs(f.scale));
    c->builtKey_ = c->Key();
    c->builtScale_ = f.scale;
    c->builtTrigger_ = c->isTrigger;
    c->seenPosition_ = f.position;
    c->seenRotation_ = f.rotation;
    c->dirty_ = false;
    if (!c->shape_) {
        c->object_.reset();
        return;
    }
    if (!c->object_) c->object_ = std::make_unique<btCollisionObject>();
    btCollisionObject* o = c->object_.get();
    o->setCollisionShape(c->shape_.get());
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                         (c->isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    c->tag_ = PhysicsTag{nullptr, c, nullptr, c->gameObject().layer, false, c->isTrigger};
    o->setUserPointer(&c->tag_);
    o->setWorldTransform(ToBt(Pose{f.TransformPoint(c->center), f.rotation}));
    AddToBullet(c);
    WakeAround(o);
}

void PhysicsWorld::WakeAround(const btCollisionObject* object) {
    const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
    if (!proxy) return;
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* p) override {
            if (auto* rb = btRigidBody::upcast(static_cast<btCollisionObject*>(p->m_clientObject));
                rb && !rb->isStaticOrKinematicObject() && !rb->isActive())
                rb->activate(true);
            return true;
        }
    } waker;
    broadphase_->aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, waker);
}

// [SECTION] Bodies: building ----------------------------------------------------------

void PhysicsWorld::BuildBody(Rigidbody* rb) {
    // A body of one solid collider on its own object that only changed shape (a
    // piece growing, step after step) keeps its place in Bullet and takes the new
    // shape there: taking it out and back would drop and re-find its broadphase
    // pairs and their algorithms each step. Its contacts start afresh either way.
    Collider* resized = nullptr;
    if (rb->body_ && rb->inWorld_ && !rb->compound_ && rb->members_.size() == 1 && rb->solids_.size() == 1 &&
        rb->solids_[0] == rb->members_[0] && rb->triggers_.empty() && !rb->members_[0]->isTrigger &&
        &rb->members_[0]->gameObject() == &rb->gameObject() && rb->isKinematic == rb->appliedKinematic_ &&
        rb->gameObject().layer == rb->tag_.layer)
        resized = rb->members_[0];
    // The shape Bullet still points at, kept until the body lets go of it.
    std::unique_ptr<btCollisionShape> previous = resized ? std::move(resized->shape_) : nullptr;
    if (!resized) RemoveFromBullet(rb);
    for (Collider* c : rb->members_) {
        RemoveFromBullet(c);
        c->object_.reset();
    }
    const Transform& t = rb->transform();
    const WorldFrame of = WorldOf(t);
    const Pose objectPose = of.pose();
    const Pose toObject = objectPose.Inverse();

    rb->solids_.clear();
    rb->triggers_.clear();
    std::vector<float> volumes;
    for (Collider* c : rb->members_) {
        const Transform& ct = c->transform();
        const bool own = &c->gameObject() == &rb->gameObject();
        // On the body's own object the offset is just the scaled centre, exactly.
        const Pose rel = own ? Pose{of.scale * c->center, QuatIdentity()} : [&] {
            const WorldFrame cf = WorldOf(ct);
            return toObject * Pose{cf.TransformPoint(c->center), cf.rotation};
        }();
        c->relativePosition_ = rel.position;
        c->relativeRotation_ = rel.rotation;
        c->builtScale_ = ScaleOf(ct);
        c->builtKey_ = c->Key();
        c->builtTrigger_ = c->isTrigger;
        c->seenLocalPosition_ = ct.localPosition;
        c->seenLocalRotation_ = ct.localRotation;
        c->dirty_ = false;
        c->shape_ = c->BuildShape(glm::abs(c->builtScale_));
        if (c == resized && (!c->shape_ || c->shape_->getShapeType() != previous->getShapeType())) {
            resized = nullptr;
            RemoveFromBullet(rb);
        }
        if (!c->shape_) continue;
        if (c->isTrigger) {
            rb->triggers_.push_back(c);
        } else {
            rb->solids_.push_back(c);
            volumes.push_back(std::max(c->Volume(glm::abs(c->builtScale_)), 1e-9f));
        }
    }

    // The shape: nothing, one collider's own shape, or a compound about the centre of mass.
    btCollisionShape* shape = emptyShape_.get();
    Pose principal;
    btVector3 inertia(1.f / 6.f, 1.f / 6.f, 1.f / 6.f);  // a unit cube's, for a body without colliders
    std::unique_ptr<btCompoundShape> oldCompound = std::move(rb->compound_);
    const size_t n = rb->solids_.size();
    if (n == 1) {
        Collider* c = rb->solids_[0];
        shape = c->shape_.get();
        principal = {c->relativePosition_, c->relativeRotation_};
        shape->calculateLocalInertia(1.f, inertia);
    } else if (n > 1) {
        auto compound = std::make_unique<btCompoundShape>(true, int(n));
        float total = 0.f;
        for (float v : volumes) total += v;
        std::vector<btScalar> masses(n);
        for (size_t i = 0; i < n; ++i) {
            Collider* c = rb->solids_[i];
            compound->addChildShape(ToBt(Pose{c->relativePosition_, c->relativeRotation_}), c->shape_.get());
            masses[i] = volumes[i] / total;
        }
        btTransform axes;
        compound->calculatePrincipalAxisTransform(masses.data(), axes, inertia);
        const btTransform toAxes = axes.inverse();
        for (size_t i = 0; i < n; ++i)
            compound->updateChildTransform(int(i), toAxes * compound->getChildTransform(int(i)), i + 1 == n);
        principal = ToPose(axes);
        shape = compound.get();
        rb->compound_ = std::move(compound);
    }
    rb->principalPosition_ = principal.position;
    rb->principalRotation_ = principal.rotation;
    rb->principalIdentity_ = principal == Pose{};
    rb->unitInertia_ = ToVec3(inertia);

    const bool existed = rb->body_ != nullptr;
    const bool switching = existed && rb->isKinematic != rb->appliedKinematic_;
    if (!existed) {
        btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, shape, inertia);
        rb->body_ = std::make_unique<btRigidBody>(info);
        rb->body_->setLinearVelocity(ToBt(rb->startVelocity_));
        rb->body_->setAngularVelocity(ToBt(rb->startAngularVelocity_));
        rb->startVelocity_ = rb->startAngularVelocity_ = Vec3(0.f);
    } else {
        rb->body_->setCollisionShape(shape);
    }
    btRigidBody* b = rb->body_.get();
    const btTransform bodyPose = ToBt(objectPose * principal);
    b->setCenterOfMassTransform(bodyPose);
    b->setInterpolationWorldTransform(bodyPose);
    b->setDamping(0.f, 0.f);  // our drag law runs in IntegrateForces
    b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(btVector3(0, 0, 0));
    b->setSleepingThresholds(kSleepLinear, kSleepAngular);
    float half = 0.f;
    if (n > 0) {
        btVector3 mn, mx;
        shape->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 e = (mx - mn) * 0.5f;
        half = std::min({e.x(), e.y(), e.z()});
    }
    const float sweep = rb->continuousCollision ? half : 0.f;  // 0 turns the sweep off
    b->setCcdMotionThreshold(sweep);
    b->setCcdSweptSphereRadius(0.8f * sweep);
    rb->tag_ = PhysicsTag{rb, nullptr, &rb->solids_, rb->gameObject().layer, !rb->isKinematic, false};
    b->setUserPointer(&rb->tag_);
    if (!switching) rb->appliedKinematic_ = rb->isKinematic;
    ApplyMassAndKind(rb);
    ApplyConstraints(rb);
    if (resized) {
        previous.reset();
        // As if added afresh: awake, its old contacts gone, its bounds the new shape's.
        b->forceActivationState(rb->appliedKinematic_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        b->setDeactivationTime(0.f);
        ForgetContacts(b);
        world_->updateSingleAabb(b);
    } else {
        AddToBullet(rb);
    }
    if (!existed && rb->startAsleep_ && !rb->isKinematic) {
        b->setActivationState(ISLAND_SLEEPING);
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
    }
    rb->startAsleep_ = false;
    Remember(rb);
    for (Collider* c : rb->triggers_) BuildTrigger(rb, c);
    rb->dirty_ = false;
}

void PhysicsWorld::BuildTrigger(Rigidbody* rb, Collider* c) {
    c->object_ = std::make_unique<btCollisionObject>();
    btCollisionObject* o = c->object_.get();
    o->setCollisionShape(c->shape_.get());
    o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    c->tag_ = PhysicsTag{rb, c, nullptr, c->gameObject().layer, false, true};
    o->setUserPointer(&c->tag_);
    const Pose p = BodyObjectPose(rb) * Pose{c->relativePosition_, c->relativeRotation_};
    o->setWorldTransform(ToBt(p));
    c->seenPosition_ = p.position;
    c->seenRotation_ = p.rotation;
    AddToBullet(c);
}

void PhysicsWorld::ApplyMassAndKind(Rigidbody* rb) {
    btRigidBody* b = rb->body_.get();
    const bool switching = rb->isKinematic != rb->appliedKinematic_;
    const float m = std::max(rb->mass, kMinMass);
    if (rb->isKinematic) {
        b->setMassProps(0.f, btVector3(0, 0, 0));
        b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        b->setCollisionFlags(b->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        b->setMassProps(m, ToBt(rb->unitInertia_ * m));
    }
    b->updateInertiaTensor();
    if (switching) {
        // Either way the body starts from rest where it is.
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setInterpolationWorldTransform(b->getWorldTransform());
        ClearPending(rb);
    }
    rb->appliedMass_ = rb->mass;
    rb->appliedKinematic_ = rb->isKinematic;
    rb->tag_.dynamic = !rb->isKinematic;
}

void PhysicsWorld::ApplyConstraints(Rigidbody* rb) {
    btRigidBody* b = rb->body_.get();
    const uint32_t k = rb->constraints;
    b->setLinearFactor(Factors(k, RigidbodyConstraints::FreezePositionX));
    b->setAngularFactor(Factors(k, RigidbodyConstraints::FreezeRotationX));
    // The gyroscopic term bypasses the angular factor, so it would turn frozen axes.
    int flags = b->getFlags();
    if (k & RigidbodyConstraints::FreezeRotation)
        flags &= ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    else
        flags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    b->setFlags(flags);
    b->setLinearVelocity(b->getLinearVelocity() * b->getLinearFactor());
    b->setAngularVelocity(b->getAngularVelocity() * b->getAngularFactor());
    // Freeze at the pose the Transform shows, exactly.
    const Pose body = BodyPose(rb, WorldOf(rb->transform()).pose());
    rb->freezePosition_ = body.position;
    rb->freezeRotation_ = body.rotation;
    rb->appliedConstraints_ = k;
}

// [SECTION] Bodies: before each step --------------------------------------------------

void PhysicsWorld::PrepareBody(Rigidbody* rb, float dt, bool stepping) {
    if (rb->dirty_ || !rb->body_) {
        BuildBody(rb);
    } else if (!stepping) {
        DetectTeleport(rb);  // queries only need the poses
    } else {
        if (rb->isKinematic != rb->appliedKinematic_) {
            RemoveFromBullet(rb);
            ApplyMassAndKind(rb);
            AddToBullet(rb);
        } else if (rb->mass != rb->appliedMass_) {
            ApplyMassAndKind(rb);
        }
        if (rb->constraints != rb->appliedConstraints_) {
            ApplyConstraints(rb);
            // A piece held in place by its constraints falls asleep; freed, it must feel
            // gravity again rather than hover where it was held.
            if (!rb->appliedKinematic_) rb->body_->activate(true);
        }
        if (rb->gameObject().layer != rb->tag_.layer) {
            rb->tag_.layer = rb->gameObject().layer;
            RemoveFromBullet(rb);
            AddToBullet(rb);
        }
        DetectTeleport(rb);
    }
    if (stepping) {
        if (rb->hasMovePosition_ || rb->hasMoveRotation_) {
            const Pose now = BodyObjectPose(rb);
            const Pose target{rb->hasMovePosition_ ? rb->movePosition_ : now.position,
                              rb->hasMoveRotation_ ? glm::normalize(rb->moveRotation_) : now.rotation};
            rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
            if (rb->appliedKinematic_) {
                // Only the pose: Bullet derives the velocity that pushes what is in the way.
                rb->body_->setWorldTransform(ToBt(BodyPose(rb, target)));
                rb->movedThisStep_ = true;
            } else {
                Teleport(rb, target.position, target.rotation);
            }
        }
        IntegrateForces(rb, dt);
    }
    FollowBody(rb);
}

void PhysicsWorld::Remember(Rigidbody* rb) {
    const Transform& t = rb->transform();
    rb->seenLocalPosition_ = t.localPosition;
    rb->seenLocalRotation_ = t.localRotation;
    rb->seenParent_ = t.parent();
    if (t.parent()) {
        const WorldFrame p = WorldOf(*t.parent());
        rb->seenParentPosition_ = p.position;
        rb->seenParentRotation_ = p.rotation;
        rb->seenParentScale_ = p.scale;
    }
}

void PhysicsWorld::DetectTeleport(Rigidbody* rb) {
    const Transform& t = rb->transform();
    const Transform* parent = t.parent();
    bool moved = t.localPosition != rb->seenLocalPosition_ || t.localRotation != rb->seenLocalRotation_ ||
                 parent != rb->seenParent_;
    WorldFrame pf;
    if (parent) {
        pf = WorldOf(*parent);
        moved = moved || pf.position != rb->seenParentPosition_ || pf.rotation != rb->seenParentRotation_ ||
                pf.scale != rb->seenParentScale_;
    }
    if (!moved) return;
    const Vec3 p = parent ? pf.TransformPoint(t.localPosition) : t.localPosition;
    const Quat q = parent ? pf.rotation * t.localRotation : t.localRotation;
    Teleport(rb, p, q);
    Remember(rb);
}

void PhysicsWorld::Teleport(Rigidbody* rb, Vec3 position, Quat rotation) {
    btRigidBody* b = rb->body_.get();
    const Pose body = BodyPose(rb, Pose{position, rotation});
    const btTransform x = ToBt(body);
    b->setCenterOfMassTransform(x);
    b->setInterpolationWorldTransform(x);  // no velocity from the jump, kinematic or not
    rb->freezePosition_ = body.position;
    rb->freezeRotation_ = body.rotation;
    // Last step's contact impulses belong to the old pose: re-applied at the new one
    // (a piece turned to aim), they would tip it. Its contacts start afresh.
    ForgetContacts(b);
    if (!rb->appliedKinematic_) b->forceActivationState(ACTIVE_TAG);
    b->setDeactivationTime(0.f);
    if (rb->inWorld_) world_->updateSingleAabb(b);
}

void PhysicsWorld::ForgetContacts(const btCollisionObject* b) {
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        if (m->getBody0() == b || m->getBody1() == b) m->clearManifold();
    }
}

Pose PhysicsWorld::BodyPose(const Rigidbody* rb, const Pose& object) {
    return rb->principalIdentity_ ? object : object * Pose{rb->principalPosition_, rb->principalRotation_};
}

Pose PhysicsWorld::BodyObjectPose(const Rigidbody* rb) const {
    const Pose body = ToPose(rb->body_->getWorldTransform());
    if (rb->principalIdentity_) return body;
    return body * Pose{rb->principalPosition_, rb->principalRotation_}.Inverse();
}

void PhysicsWorld::IntegrateForces(Rigidbody* rb, float dt) {
    btRigidBody* b = rb->body_.get();
    if (rb->appliedKinematic_ || !b->isActive()) {
        ClearPending(rb);
        rb->activeThisStep_ = false;
        rb->stepVelocity_ = rb->restVelocity_ = rb->restAngularVelocity_ = Vec3(0.f);
        return;
    }
    const float m = std::max(rb->mass, kMinMass);
    rb->restVelocity_ = ToVec3(b->getLinearVelocity());
    rb->restAngularVelocity_ = ToVec3(b->getAngularVelocity());
    Vec3 v = rb->restVelocity_ + (rb->force_ / m + rb->acceleration_) * dt + rb->impulse_ / m +
             rb->velocityChange_;
    if (rb->useGravity) v += gravity_ * dt;
    Vec3 w = rb->restAngularVelocity_ + rb->angularAcceleration_ * dt + rb->angularVelocityChange_;
    const Vec3 turn = rb->torque_ * dt + rb->angularImpulse_;
    if (turn != Vec3(0.f)) w += ToVec3(b->getInvInertiaTensorWorld() * ToBt(turn));
    v *= 1.f / (1.f + std::max(rb->drag, 0.f) * dt);
    w *= 1.f / (1.f + std::max(rb->angularDrag, 0.f) * dt);
    v *= ToVec3(b->getLinearFactor());
    w *= ToVec3(b->getAngularFactor());
    b->setLinearVelocity(ToBt(v));
    b->setAngularVelocity(ToBt(w));
    rb->stepVelocity_ = v;
    rb->activeThisStep_ = true;
    ClearPending(rb);
}

void PhysicsWorld::ClearPending(Rigidbody* rb) {
    rb->force_ = rb->acceleration_ = rb->impulse_ = rb->velocityChange_ = Vec3(0.f);
    rb->torque_ = rb->angularAcceleration_ = rb->angularImpulse_ = rb->angularVelocityChange_ = Vec3(0.f);
}

void PhysicsWorld::FollowBody(Rigidbody* rb) {
    if (rb->triggers_.empty()) return;
    const Pose object = BodyObjectPose(rb);
    const int activation = rb->body_->isActive() ? ACTIVE_TAG : ISLAND_SLEEPING;
    for (Collider* c : rb->triggers_) {
        btCollisionObject* o = c->object_.get();
        if (!o) continue;
        if (c->gameObject().layer != c->tag_.layer) {
            c->tag_.layer = c->gameObject().layer;
            RemoveFromBullet(c);
            AddToBullet(c);
        }
        o->forceActivationState(activation);
        const Pose p = object * Pose{c->relativePosition_, c->relativeRotation_};
        if (p.position == c->seenPosition_ && p.rotation == c->seenRotation_) continue;
        c->seenPosition_ = p.position;
        c->seenRotation_ = p.rotation;
        o->setWorldTransform(ToBt(p));
        world_->updateSingleAabb(o);
    }
}

void PhysicsWorld::ReaddEverything() {
    for (Rigidbody* rb : bodies_)
        if (rb->inWorld_) {
            RemoveFromBullet(rb);
            AddToBullet(rb);
        }
    for (Collider* c : colliders_)
        if (c->inWorld_) {
            RemoveFromBullet(c);
            AddToBullet(c);
        }
}

// [SECTION] Step and write-back -------------------------------------------------------

void PhysicsWorld::FixedStep(Scene&, float dt) {
    Step(dt);
}

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0.f)) return;
    Prepare(dt, true);
    world_->stepSimulation(dt, 0, dt);
    ++steps_;
    WriteBack();
    contacts_->Update(*world_);
}

void PhysicsWorld::WriteBack() {
    using RC = RigidbodyConstraints;
    for (Rigidbody* rb : bodies_) {
        btRigidBody* b = rb->body_.get();
        if (!b || !rb->inWorld_) continue;
        if (rb->appliedKinematic_) {
            if (rb->movedThisStep_) {
                const Pose p = BodyObjectPose(rb);
                WriteTransform(rb, p.position, p.rotation);
                rb->movedThisStep_ = false;
            }
            continue;
        }
        if (!rb->activeThisStep_) continue;
        const uint32_t k = rb->appliedConstraints_;
        Pose body = ToPose(b->getWorldTransform());
        bool keepRotation = false;
        if (k & RC::FreezeAll) {
            // Hold frozen coordinates exactly, whatever rounding the solver left.
            btTransform x = b->getWorldTransform();
            btVector3 o = x.getOrigin();
            if (k & RC::FreezePositionX) o.setX(rb->freezePosition_.x);
            if (k & RC::FreezePositionY) o.setY(rb->freezePosition_.y);
            if (k & RC::FreezePositionZ) o.setZ(rb->freezePosition_.z);
            x.setOrigin(o);
            body.position = ToVec3(o);
            if ((k & RC::FreezeRotation) == RC::FreezeRotation) {
                x.setRotation(ToBt(rb->freezeRotation_));
                body.rotation = rb->freezeRotation_;
                keepRotation = true;
            }
            b->setWorldTransform(x);
            b->setInterpolationWorldTransform(x);
            b->setLinearVelocity(b->getLinearVelocity() * b->getLinearFactor());
            b->setAngularVelocity(b->getAngularVelocity() * b->getAngularFactor());
        }
        Pose object = rb->principalIdentity_
                          ? body
                          : body * Pose{rb->principalPosition_, rb->principalRotation_}.Inverse();
        if (keepRotation && rb->principalIdentity_) object.rotation = rb->freezeRotation_;
        WriteTransform(rb, object.position, object.rotation);
    }
}

void PhysicsWorld::WriteTransform(Rigidbody* rb, Vec3 position, Quat rotation) {
    Transform& t = rb->transform();
    if (!t.parent()) {
        t.localPosition = position;
        t.localRotation = rotation;
    } else {
        // The parent cannot have moved since the pre-step read it.
        const Quat inv = glm::conjugate(rb->seenParentRotation_);
        Vec3 s = rb->seenParentScale_;
        for (int i = 0; i < 3; ++i)
            if (std::abs(s[i]) < 1e-12f) s[i] = 1.f;
        t.localPosition = (inv * (position - rb->seenParentPosition_)) / s;
        t.localRotation = glm::normalize(inv * rotation);
    }
    rb->seenLocalPosition_ = t.localPosition;
    rb->seenLocalRotation_ = t.localRotation;
}

// [SECTION] Bullet membership ---------------------------------------------------------

void PhysicsWorld::AddToBullet(Rigidbody* rb) {
    if (rb->inWorld_) return;
    btRigidBody* b = rb->body_.get();
    const int groups = rb->solids_.empty() ? kNoGroups : kAllGroups;
    world_->addRigidBody(b, groups, groups);
    rb->inWorld_ = true;
    b->forceActivationState(rb->appliedKinematic_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    b->setDeactivationTime(0.f);
}

void PhysicsWorld::RemoveFromBullet(Rigidbody* rb) {
    if (!rb->inWorld_) return;
    world_->removeRigidBody(rb->body_.get());
    rb->inWorld_ = false;
}

void PhysicsWorld::AddToBullet(Collider* c) {
    if (c->inWorld_ || !c->object_) return;
    btCollisionObject* o = c->object_.get();
    world_->addCollisionObject(o, kAllGroups, kAllGroups);
    c->inWorld_ = true;
    // Static objects sleep so that sleeping bodies on them cost nothing.
    const bool awake = c->body_ && c->body_->body_ && c->body_->body_->isActive();
    o->forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
}

void PhysicsWorld::RemoveFromBullet(Collider* c) {
    if (!c->inWorld_) return;
    world_->removeCollisionObject(c->object_.get());
    c->inWorld_ = false;
}

}  // namespace pf
