#pragma once
// Internal to the physics layer: Bullet's discrete world, plus a way to tell the
// speculative manifolds it adds for fast bodies from real contacts.

#include <btBulletDynamicsCommon.h>

namespace pf {

class DynamicsWorld final : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Where each body would be after the step, for its swept bounds and fast-body
    // tests. Damping is ours (Rigidbody.h), and most pieces slide without turning:
    // those only translate, without Bullet's rotation round trip.
    void predictUnconstraintMotion(btScalar dt) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* b = m_nonStaticRigidBodies[i];
            if (b->isStaticOrKinematicObject()) continue;
            btTransform& predicted = b->getInterpolationWorldTransform();
            if (b->getAngularVelocity().fuzzyZero()) {
                predicted.setBasis(b->getWorldTransform().getBasis());
                predicted.setOrigin(b->getWorldTransform().getOrigin() + b->getLinearVelocity() * dt);
            } else {
                b->predictIntegratedTransform(dt, predicted);
            }
        }
    }

    bool IsPredictive(const btPersistentManifold* m) const {
        for (int i = 0; i < m_predictiveManifolds.size(); ++i)
            if (m_predictiveManifolds[i] == m) return true;
        return false;
    }
};

}  // namespace pf
