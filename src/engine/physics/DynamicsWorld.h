#pragma once
// Internal to the physics layer: Bullet's discrete world, plus a way to tell the
// speculative manifolds it adds for fast bodies from real contacts.

#include <btBulletDynamicsCommon.h>
#include <chrono>

namespace pf {

class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    double t[6] = {};
    template <class F> void T(int i, F f) { auto a = std::chrono::steady_clock::now(); f(); t[i] += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count(); }
    void performDiscreteCollisionDetection() override { T(0, [&] { btDiscreteDynamicsWorld::performDiscreteCollisionDetection(); }); }
    void solveConstraints(btContactSolverInfo& si) override { T(1, [&] { btDiscreteDynamicsWorld::solveConstraints(si); }); }
    void integrateTransforms(btScalar ts) override { T(2, [&] { btDiscreteDynamicsWorld::integrateTransforms(ts); }); }
    void predictUnconstraintMotion(btScalar ts) override { T(3, [&] { btDiscreteDynamicsWorld::predictUnconstraintMotion(ts); }); }
    void calculateSimulationIslands() override { T(4, [&] { btDiscreteDynamicsWorld::calculateSimulationIslands(); }); }
    void updateActivationState(btScalar ts) override { T(5, [&] { btDiscreteDynamicsWorld::updateActivationState(ts); }); }

    bool IsPredictive(const btPersistentManifold* m) const {
        for (int i = 0; i < m_predictiveManifolds.size(); ++i)
            if (m_predictiveManifolds[i] == m) return true;
        return false;
    }
};

}  // namespace pf
