/*
 * Answers Bullet's pair question with the group masks first, then the two objects' tags, then the
 * layer matrix.
 */
#include "engine/physics/PairFilter.h"

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTag.h"

namespace pf {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    auto* ta =
        static_cast<const PhysicsTag*>(static_cast<btCollisionObject*>(a->m_clientObject)->getUserPointer());
    auto* tb =
        static_cast<const PhysicsTag*>(static_cast<btCollisionObject*>(b->m_clientObject)->getUserPointer());
    if (!ta || !tb) return false;
    if (ta->body && ta->body == tb->body) return false;
    if (ta->trigger || tb->trigger) {
        // A kinematic body has `body` set but not `dynamic`, so it can set off a static trigger
        // yet forms no solid pair with a static wall.
        if (!ta->body && !tb->body) return false;
    } else if (!ta->dynamic && !tb->dynamic) {
        return false;
    }
    return Physics::LayersCollide(ta->layer, tb->layer);
}

}  // namespace pf
