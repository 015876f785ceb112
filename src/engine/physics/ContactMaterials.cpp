/*
 * Writes each contact point's friction and restitution from the two colliders' materials, ready
 * for a solver to read. Both bodies' motion is read once per manifold, then each point's sliding
 * speed picks static or dynamic friction. Points whose colliders can't be found keep the values
 * they already had.
 */
#include "engine/physics/ContactMaterials.h"

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/DynamicsWorld.h"
#include "engine/physics/PhysicsTag.h"
#include "engine/physics/Rigidbody.h"

namespace pf {
namespace {

ContactMaterials::Combined Combine(const Collider* a, const Collider* b) {
    const PhysicMaterial& ma = a->material;
    const PhysicMaterial& mb = b->material;
    return {
        PhysicMaterial::Combine(ma.staticFriction, mb.staticFriction, ma.frictionCombine, mb.frictionCombine),
        PhysicMaterial::Combine(ma.dynamicFriction, mb.dynamicFriction, ma.frictionCombine,
                                mb.frictionCombine),
        PhysicMaterial::Combine(ma.bounciness, mb.bounciness, ma.bounceCombine, mb.bounceCombine)};
}

}  // namespace

ContactMaterials::Motion ContactMaterials::MotionOf(const btCollisionObject* o) {
    const btRigidBody* b = btRigidBody::upcast(o);
    // Not a rigid body: the default Motion, which reads as standing still at every point.
    if (!b) return {};
    auto* tag = static_cast<const PhysicsTag*>(o->getUserPointer());
    // A simulated body's velocity before this step's forces: whether a contact slides
    // is judged by how the bodies were moving, not by what gravity is about to add.
    if (!tag || !tag->body || !tag->dynamic)
        return {b->getLinearVelocity(), b->getAngularVelocity(), b->getCenterOfMassPosition(), true};
    const Rigidbody* rb = tag->body;
    return {ToBt(rb->restVelocity_), ToBt(rb->restAngularVelocity_), b->getCenterOfMassPosition(), true};
}

btVector3 ContactMaterials::Motion::At(const btVector3& point) const {
    if (!moves) return btVector3(0, 0, 0);
    // Velocity of a point on a rigid body: the linear part plus spin about the centre of mass.
    return v + w.cross(point - centre);
}

bool ContactMaterials::Sliding(const Motion& a, const Motion& b, const btManifoldPoint& p) {
    btVector3 rel = a.At(p.getPositionWorldOnA()) - b.At(p.getPositionWorldOnB());
    // Only motion along the surface counts as sliding: relative velocity (3, -4, 0) on normal (0,
    // 1, 0) leaves (3, 0, 0). Squared lengths are compared to avoid a root.
    btVector3 tangential = rel - p.m_normalWorldOnB * rel.dot(p.m_normalWorldOnB);
    return tangential.length2() > PhysicMaterial::kStaticSpeed * PhysicMaterial::kStaticSpeed;
}

void ContactMaterials::Apply(const Motion& a, const Motion& b, btManifoldPoint& p, const Combined& c) {
    p.m_combinedRestitution = c.bounce;
    p.m_combinedFriction =
        c.staticFriction == c.dynamicFriction || Sliding(a, b, p) ? c.dynamicFriction : c.staticFriction;
}

void ContactMaterials::Apply(btPersistentManifold& m) const {
    // Speculative contacts of fast bodies keep Bullet's values (no bounce).
    if (world_ && world_->IsPredictive(&m)) return;
    auto* t0 = static_cast<const PhysicsTag*>(m.getBody0()->getUserPointer());
    auto* t1 = static_cast<const PhysicsTag*>(m.getBody1()->getUserPointer());
    if (!t0 || !t1) return;
    const int n = m.getNumContacts();
    // The bodies' motion, read once for all the points.
    const Motion a = MotionOf(m.getBody0()), b = MotionOf(m.getBody1());
    // With no compound on either side the collider pair is the same at every point, so the
    // materials are combined once.
    if (!t0->compound() && !t1->compound()) {
        const Collider* ca = t0->Part(0);
        const Collider* cb = t1->Part(0);
        if (!ca || !cb) return;
        Combined c = Combine(ca, cb);
        for (int k = 0; k < n; ++k) Apply(a, b, m.getContactPoint(k), c);
        return;
    }
    for (int k = 0; k < n; ++k) {
        btManifoldPoint& p = m.getContactPoint(k);
        // In a compound, neighbouring points can lie on different child colliders, so the point's
        // own indices choose the pair and the materials are combined per point.
        const Collider* ca = t0->Part(p.m_index0);
        const Collider* cb = t1->Part(p.m_index1);
        if (ca && cb) Apply(a, b, p, Combine(ca, cb));
    }
}

}  // namespace pf
