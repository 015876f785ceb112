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

private:
    void ApplyMaterials(btPersistentManifold& m) const;

    const DynamicsWorld* world_ = nullptr;
};

}  // namespace pf
