#pragma once
// Internal to the physics layer: each contact point's friction and bounce, from the
// two colliders' PhysicMaterials (static or dynamic friction by how fast the
// contact slides). Both contact solvers apply it to every manifold they solve,
// before solving.

#include <btBulletDynamicsCommon.h>

namespace pf {

class DynamicsWorld;

class ContactMaterials {
  public:
    void SetWorld(const DynamicsWorld* world) { world_ = world; }
    void Apply(btPersistentManifold& m) const;

    struct Combined {
        float staticFriction, dynamicFriction, bounce;
    };

  private:
    // How a contact's body moves, for the speed of any point on it.
    struct Motion {
        btVector3 v{0, 0, 0}, w{0, 0, 0}, centre{0, 0, 0};
        bool moves = false;  // a body at all (the world does not move)
        btVector3 At(const btVector3& point) const;
    };
    static Motion MotionOf(const btCollisionObject* o);
    static bool Sliding(const Motion& a, const Motion& b, const btManifoldPoint& p);
    static void Apply(const Motion& a, const Motion& b, btManifoldPoint& p, const Combined& c);

    const DynamicsWorld* world_ = nullptr;  // tells speculative manifolds apart
};

}  // namespace pf
