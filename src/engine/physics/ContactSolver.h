#pragma once
// Internal to the physics layer: Bullet's sequential-impulse solver, with each
// contact's friction and bounce taken from the two colliders' PhysicMaterials just
// before the solve (static or dynamic friction by the contact's sliding speed).

#include <btBulletDynamicsCommon.h>

namespace pf {

class DynamicsWorld;

class ContactSolver final : public btSequentialImpulseConstraintSolver {
  public:
    void SetWorld(const DynamicsWorld* world) { world_ = world; }

    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                        btDispatcher* dispatcher) override;

    struct Combined {
        float staticFriction, dynamicFriction, bounce;
    };

  private:
    void ApplyMaterials(btPersistentManifold& m) const;
    static btVector3 PointVelocity(const btCollisionObject* o, const btVector3& point);
    static bool Sliding(const btPersistentManifold& m, const btManifoldPoint& p);
    static void Apply(const btPersistentManifold& m, btManifoldPoint& p, const Combined& c);

    const DynamicsWorld* world_ = nullptr;
};

}  // namespace pf
