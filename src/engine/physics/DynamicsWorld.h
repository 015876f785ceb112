#pragma once
// Internal to the physics layer: Bullet's discrete world, plus a way to tell the
// speculative manifolds it adds for fast bodies from real contacts.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace pf {

class DynamicsWorld final : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Where each body would be after the step, for its swept bounds and fast-body
    // tests. Damping is ours (Rigidbody.h).
    void predictUnconstraintMotion(btScalar dt) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* b = m_nonStaticRigidBodies[i];
            if (!b->isStaticOrKinematicObject()) Predict(b, dt, b->getInterpolationWorldTransform());
        }
    }

    // Only bodies fast enough to pass through something in one step need Bullet's
    // swept tests; the rest move as predicted.
    void createPredictiveContacts(btScalar dt) override {
        releasePredictiveContacts();
        fast_.resize(0);
        floorKnown_ = false;
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* b = m_nonStaticRigidBodies[i];
            b->setHitFraction(1.f);
            if (Fast(b, dt)) fast_.push_back(b);
        }
        if (fast_.size() > 0) createPredictiveContactsInternal(&fast_[0], fast_.size(), dt);
    }

    void integrateTransforms(btScalar dt) override {
        fast_.resize(0);
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* b = m_nonStaticRigidBodies[i];
            b->setHitFraction(1.f);
            if (!b->isActive() || b->isStaticOrKinematicObject()) continue;
            if (Fast(b, dt)) {
                fast_.push_back(b);
                continue;
            }
            btTransform next;
            Predict(b, dt, next);
            b->proceedToTransform(next);
        }
        if (fast_.size() > 0) integrateTransformsInternal(&fast_[0], fast_.size(), dt);
    }

    bool IsPredictive(const btPersistentManifold* m) const {
        for (int i = 0; i < m_predictiveManifolds.size(); ++i)
            if (m_predictiveManifolds[i] == m) return true;
        return false;
    }

  private:
    // Most pieces slide without turning: those only translate. A turning one is
    // rotated by the step's turn about its spin axis (Bullet's exponential map and
    // its limit of a quarter turn a step), applied to the basis directly rather
    // than through a quaternion and back.
    static void Predict(btRigidBody* b, btScalar dt, btTransform& out) {
        const btTransform& from = b->getWorldTransform();
        out.setOrigin(from.getOrigin() + b->getLinearVelocity() * dt);
        const btVector3& w = b->getAngularVelocity();
        if (w.fuzzyZero()) {
            out.setBasis(from.getBasis());
            return;
        }
        const btScalar spin = w.length();
        const btScalar angle = std::min(spin * dt, btScalar(ANGULAR_MOTION_THRESHOLD));
        const btVector3 k = w / spin;
        const btScalar c = std::cos(angle), s = std::sin(angle), t = 1 - c;
        const btMatrix3x3 turn(t * k.x() * k.x() + c, t * k.x() * k.y() - s * k.z(), t * k.x() * k.z() + s * k.y(),
                               t * k.x() * k.y() + s * k.z(), t * k.y() * k.y() + c, t * k.y() * k.z() - s * k.x(),
                               t * k.x() * k.z() - s * k.y(), t * k.y() * k.z() + s * k.x(), t * k.z() * k.z() + c);
        const btMatrix3x3 turned = turn * from.getBasis();
        // Rounding would slowly shear and scale the basis; rebuild it orthonormal.
        btVector3 x = turned.getColumn(0), y = turned.getColumn(1);
        x.normalize();
        y = (y - x * x.dot(y)).normalize();
        const btVector3 z = x.cross(y);
        out.setBasis(btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()));
    }
    // Moving farther in the step than its swept-test threshold (Bullet's own test),
    // with something solid that cannot move still within its reach. A piece knocked
    // into the water falls for seconds past the bottom of everything fixed; it has
    // nothing left to pass through, and sweeping it every step would cost more than
    // the rest of its step.
    bool Fast(const btRigidBody* b, btScalar dt) {
        if (!b->isActive() || b->isStaticOrKinematicObject() || !getDispatchInfo().m_useContinuous) return false;
        const btScalar threshold = b->getCcdSquareMotionThreshold();
        const btVector3 motion = b->getLinearVelocity() * dt;
        if (threshold <= 0 || threshold >= motion.length2()) return false;
        btVector3 low, high;
        b->getCollisionShape()->getAabb(b->getWorldTransform(), low, high);
        return high.y() + std::max(motion.y(), btScalar(0)) >= FixedFloor();
    }
    // The lowest point of anything solid that cannot move, found once a step (and
    // only when some body is fast). Kinematic bodies move before the step, not in it.
    // A world with nothing fixed has no bottom: every fast body is swept there.
    btScalar FixedFloor() {
        if (floorKnown_) return floor_;
        floor_ = BT_LARGE_FLOAT;
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            const btCollisionObject* o = m_collisionObjects[i];
            if (!o->isStaticOrKinematicObject() || !o->hasContactResponse() || !o->getBroadphaseHandle()) continue;
            floor_ = std::min(floor_, o->getBroadphaseHandle()->m_aabbMin.y());
        }
        if (floor_ == BT_LARGE_FLOAT) floor_ = -BT_LARGE_FLOAT;
        floorKnown_ = true;
        return floor_;
    }

    btAlignedObjectArray<btRigidBody*> fast_;
    btScalar floor_ = 0;
    bool floorKnown_ = false;
};

}  // namespace pf
