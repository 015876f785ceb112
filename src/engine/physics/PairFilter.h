#pragma once
// Internal to the physics layer: decides which Bullet objects may pair up at all.
// Solid pairs need a simulated rigidbody on one side, trigger pairs a rigidbody of
// any kind; colliders of one rigidbody never pair; the layer matrix has the last word.
// Only consulted when a pair first forms, so the world re-adds objects whose answer
// may have changed (kinematic switch, layer change, matrix change).

#include <btBulletCollisionCommon.h>

namespace pf {

class PairFilter final : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

}  // namespace pf
