#pragma once
// Internal to the physics layer: Bullet's discrete world, plus a way to tell the
// speculative manifolds it adds for fast bodies from real contacts.

#include <btBulletDynamicsCommon.h>

namespace pf {

class DynamicsWorld final : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    bool IsPredictive(const btPersistentManifold* m) const {
        for (int i = 0; i < m_predictiveManifolds.size(); ++i)
            if (m_predictiveManifolds[i] == m) return true;
        return false;
    }
};

}  // namespace pf
