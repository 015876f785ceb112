#pragma once
// Internal to the physics layer: the contact solver Bullet's world calls with every
// awake body and manifold at once (the world does not split islands). Sequential
// impulses over one row per contact point plus friction per contact patch (two
// tangent rows and a twist row at the manifold's centre), with warm starting,
// restitution and split-impulse recovery of deep overlap, laid out flat and
// four-wide for the game's case: islands of pucks and boxes held by nothing but
// contacts. (Bullet's general solver spent most of a busy step preparing rows and
// chasing pointers.) Each contact's friction and bounce come from ContactMaterials.
// The engine creates no joints and this solver has no rows for them: a typed
// constraint reaching it stops the program with a message rather than being
// ignored. Rows name their bodies by 16-bit slots; a step with more moving bodies
// than those hold stops the same way.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/physics/ContactMaterials.h"
#include "engine/physics/SolverMath.h"

namespace pf {

class DynamicsWorld;

class ContactSolver final : public btConstraintSolver {
  public:
    void SetWorld(const DynamicsWorld* world) { materials_.SetWorld(world); }

    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                        btDispatcher* dispatcher) override;
    void reset() override {}
    btConstraintSolverType getSolverType() const override { return BT_SEQUENTIAL_IMPULSE_SOLVER; }

    // What the rows add to a body's velocity (or, for overlap recovery, to its
    // motion without adding velocity). Fourth lanes stay zero.
    struct alignas(16) Delta {
        simd::V v, w;
    };
    // One row: an impulse along `normal` on A at rA and its opposite on B. The
    // fourth lanes of the first three carry the row's scalars, so a row is six
    // cache-line quarters and the inner loop stays in the first-level cache.
    struct alignas(16) Row {
        float normal[4];  // direction (zero for a twist row); effective mass
        float angA[4];    // rA x n; target impulse
        float angB[4];    // -(rB x n); accumulated impulse
        float turnA[4];   // angular velocity change per unit impulse, fourth lane zero
        float turnB[4];
        float denom;
        int16_t a, b, writeA, writeB;  // body slots (below)
        int32_t patch;  // contact rows: the manifold whose friction it bounds
    };

    struct alignas(16) Axes {
        simd::V v;
    };

    // Slots a row can name: the two fixed ones below and the moving bodies.
    static constexpr size_t kMaxSlots = size_t(std::numeric_limits<int16_t>::max()) + 1;

  private:
    // A body's state at the start of the step. Slot 0 is the fixed world (always
    // zero), slot 1 takes the fixed world's writes and is never read.
    struct alignas(16) Body {
        simd::V v, w;  // forces included
        simd::V origin;
        simd::V angularFactor;
        simd::M3 invInertia;
        btRigidBody* rb = nullptr;
        float invMass = 0.f;
    };
    // The contact rows of one manifold, for its friction.
    struct alignas(16) Patch {
        simd::V centre;
        simd::V rel;          // the bodies' relative velocity at the centre
        simd::V tangents[2];  // along the sliding and across it (any two at rest)
        float friction = 0.f, radius = 0.f;
        int contacts[4] = {};
        int count = 0;
    };
    struct Push {
        int row;
        float target, impulse;
    };
    struct Limit {
        float friction;
        int patch;
    };
    // A manifold as the rows see it: its bodies' slots (the moving one first against
    // something that cannot move) and the points close enough to solve.
    struct Pair {
        int a = 0, b = 0;
        bool swapped = false, oneSided = false;
        int count = 0;
        int points[4] = {};
    };

    void Collect(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                 btScalar dt);
    void MakeRows(const btContactSolverInfo& info);
    int BodyOf(btCollisionObject* o);
    int AddBody(btRigidBody* rb, btScalar dt);
    Pair Classify(btPersistentManifold& m);
    void MakeRow(Row& r, int a, int b, simd::V normal, simd::V rA, simd::V rB) const;
    bool SetContact(size_t row, int patch, const Pair& pair, const btPersistentManifold& m, btManifoldPoint& p,
                    const btContactSolverInfo& info);
    void WarmStart();
    void MeasurePatch(Patch& patch) const;
    void SetFriction(size_t row, const Patch& patch, int patchIndex, int kind);
    void ClearFriction(size_t row, int patchIndex);
    void Iterate(const btContactSolverInfo& info);
    void Finish(const btContactSolverInfo& info);

    ContactMaterials materials_;
    // Kept between calls so a step allocates nothing once the island sizes are known.
    std::vector<Body> bodies_;
    std::vector<Delta> velocity_, push_;
    std::vector<Axes> invMass_;  // per axis, zero on frozen axes and for the world
    std::vector<btCollisionObject*> indexed_;  // objects whose companion id we set
    std::vector<Row> contacts_, friction_;
    std::vector<btManifoldPoint*> points_;  // per contact row
    std::vector<Push> pushes_;               // contact rows that recover deep overlap
    std::vector<Limit> limits_;              // per friction row
    std::vector<Patch> patches_;             // per manifold
    std::vector<float> patchImpulse_;        // per manifold: its contacts' total impulse
    std::vector<Pair> pairs_;                // per manifold
    std::vector<btPersistentManifold*> touching_;  // the manifolds solved
    // Rows whose B cannot move come first (contacts) or in runs of their own (friction).
    struct FrictionRun {
        size_t begin, end;
        bool oneSided;
    };
    size_t oneSidedContacts_ = 0;
    size_t idleRows_ = 0;  // laid out but unable to act
    std::vector<FrictionRun> frictionRuns_;
};

}  // namespace pf
