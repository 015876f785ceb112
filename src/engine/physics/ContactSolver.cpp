#include "engine/physics/ContactSolver.h"

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/DynamicsWorld.h"
#include "engine/physics/PhysicsTag.h"
#include "engine/physics/Rigidbody.h"

namespace pf {
namespace {

ContactSolver::Combined Combine(const Collider* a, const Collider* b) {
    const PhysicMaterial& ma = a->material;
    const PhysicMaterial& mb = b->material;
    return {
        PhysicMaterial::Combine(ma.staticFriction, mb.staticFriction, ma.frictionCombine, mb.frictionCombine),
        PhysicMaterial::Combine(ma.dynamicFriction, mb.dynamicFriction, ma.frictionCombine,
                                mb.frictionCombine),
        PhysicMaterial::Combine(ma.bounciness, mb.bounciness, ma.bounceCombine, mb.bounceCombine)};
}

}  // namespace

btVector3 ContactSolver::PointVelocity(const btCollisionObject* o, const btVector3& point) {
    const btRigidBody* b = btRigidBody::upcast(o);
    if (!b) return btVector3(0, 0, 0);
    const btVector3 r = point - b->getCenterOfMassPosition();
    auto* tag = static_cast<const PhysicsTag*>(o->getUserPointer());
    if (!tag || !tag->body || !tag->dynamic) return b->getVelocityInLocalPoint(r);
    const Rigidbody* rb = tag->body;
    return ToBt(rb->restVelocity_) + ToBt(rb->restAngularVelocity_).cross(r);
}

bool ContactSolver::Sliding(const btPersistentManifold& m, const btManifoldPoint& p) {
    btVector3 rel = PointVelocity(m.getBody0(), p.getPositionWorldOnA()) -
                    PointVelocity(m.getBody1(), p.getPositionWorldOnB());
    btVector3 tangential = rel - p.m_normalWorldOnB * rel.dot(p.m_normalWorldOnB);
    return tangential.length2() > PhysicMaterial::kStaticSpeed * PhysicMaterial::kStaticSpeed;
}

void ContactSolver::Apply(const btPersistentManifold& m, btManifoldPoint& p, const Combined& c) {
    p.m_combinedRestitution = c.bounce;
    p.m_combinedFriction =
        c.staticFriction == c.dynamicFriction || Sliding(m, p) ? c.dynamicFriction : c.staticFriction;
}

btScalar ContactSolver::solveGroup(btCollisionObject** bodies, int numBodies,
                                   btPersistentManifold** manifolds, int numManifolds,
                                   btTypedConstraint** constraints, int numConstraints,
                                   const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                                   btDispatcher* dispatcher) {
    for (int i = 0; i < numManifolds; ++i) ApplyMaterials(*manifolds[i]);
    return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds,
                                                           constraints, numConstraints, info, debugDrawer,
                                                           dispatcher);
}

void ContactSolver::ApplyMaterials(btPersistentManifold& m) const {
    // Speculative contacts of fast bodies keep Bullet's values (no bounce).
    if (world_ && world_->IsPredictive(&m)) return;
    auto* t0 = static_cast<const PhysicsTag*>(m.getBody0()->getUserPointer());
    auto* t1 = static_cast<const PhysicsTag*>(m.getBody1()->getUserPointer());
    if (!t0 || !t1) return;
    const int n = m.getNumContacts();
    if (!t0->compound() && !t1->compound()) {
        const Collider* a = t0->Part(0);
        const Collider* b = t1->Part(0);
        if (!a || !b) return;
        Combined c = Combine(a, b);
        for (int k = 0; k < n; ++k) Apply(m, m.getContactPoint(k), c);
        return;
    }
    for (int k = 0; k < n; ++k) {
        btManifoldPoint& p = m.getContactPoint(k);
        const Collider* a = t0->Part(p.m_index0);
        const Collider* b = t1->Part(p.m_index1);
        if (a && b) Apply(m, p, Combine(a, b));
    }
}

}  // namespace pf
