/*
 * Narrows what Bullet passes in to the awake moving bodies and the solid contacts touching one,
 * then runs Bullet's own solver on those lists. Materials are written into the kept manifolds on
 * the way, because the base solver reads friction and restitution from the contact points.
 */
#include "engine/physics/BulletContactSolver.h"

namespace pf {
namespace {

bool AwakeAndMoving(const btCollisionObject* o) {
    // Null for anything but a rigid body; inverse mass is zero for static ones.
    const btRigidBody* rb = btRigidBody::upcast(o);
    return rb && rb->getInvMass() > 0 && rb->isActive();
}

}  // namespace

btScalar BulletContactSolver::solveGroup(btCollisionObject** bodies, int numBodies,
                                         btPersistentManifold** manifolds, int numManifolds,
                                         btTypedConstraint** constraints, int numConstraints,
                                         const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                                         btDispatcher* dispatcher) {
    bodies_.resize(0);
    manifolds_.resize(0);
    for (int i = 0; i < numBodies; ++i)
        if (AwakeAndMoving(bodies[i])) bodies_.push_back(bodies[i]);
    for (int i = 0; i < numManifolds; ++i) {
        btPersistentManifold* m = manifolds[i];
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (m->getNumContacts() == 0 || !o0->hasContactResponse() || !o1->hasContactResponse()) continue;
        // One awake side is enough, so a body resting on static ground keeps its contact.
        if (!AwakeAndMoving(o0) && !AwakeAndMoving(o1)) continue;
        materials_.Apply(*m);
        manifolds_.push_back(m);
    }
    // Constraints alone still reach the base solver, with null for the empty lists.
    if (bodies_.size() == 0 && numConstraints == 0) return 0;
    return btSequentialImpulseConstraintSolver::solveGroup(
        bodies_.size() ? &bodies_[0] : nullptr, bodies_.size(), manifolds_.size() ? &manifolds_[0] : nullptr,
        manifolds_.size(), constraints, numConstraints, info, debugDrawer, dispatcher);
}

}  // namespace pf
