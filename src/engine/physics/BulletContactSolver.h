#pragma once
// Internal to the physics layer: Bullet's own sequential-impulse solver, handed what
// ours solves: the awake moving bodies and the manifolds that touch one, without
// triggers' (the world passes every object and manifold at once, as it does not
// split islands), with the same contact materials (ContactMaterials.h). Chosen
// through PhysicsSolver.h.

#include <btBulletDynamicsCommon.h>

#include "engine/physics/ContactMaterials.h"

namespace pf {

class DynamicsWorld;

class BulletContactSolver final : public btSequentialImpulseConstraintSolver {
  public:
    void SetWorld(const DynamicsWorld* world) { materials_.SetWorld(world); }

    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                        btDispatcher* dispatcher) override;

  private:
    ContactMaterials materials_;
    // Kept between calls so a step allocates nothing once the sizes are known.
    btAlignedObjectArray<btCollisionObject*> bodies_;
    btAlignedObjectArray<btPersistentManifold*> manifolds_;
};

}  // namespace pf
