// PhysicsWorld queries: rays, lines and sphere overlaps.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/DynamicsWorld.h"
#include "engine/physics/PhysicsTag.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeRay.h"

namespace pf {
namespace {

// The cast is unchecked: a user pointer must be a PhysicsTag or null, as it is for the
// OverlapSphere probe.
const PhysicsTag* TagOf(const btCollisionObject* o) {
    return static_cast<const PhysicsTag*>(o->getUserPointer());
}

// Reads the GameObject's current layer, not the copy in the tag. A layer out of range has no bit
// and matches no mask.
bool InMask(const Collider* c, uint32_t mask) {
    return (mask & LayerMask::Bit(c->gameObject().layer)) != 0;
}

// Closest hit among the broadphase's candidates, tested per collider (a compound
// body's parts can sit on other layers) and in closed form where the shape allows.
struct RayQuery final : btBroadphaseRayCallback {
    // Fills the base-class fields that Bullet's tree walk reads for its box tests. `dir` must be
    // unit length, so that `best` and `length` are distances. A zero component gets a huge inverse
    // instead of a division by zero.
    RayQuery(const btVector3& from, const btVector3& dir, btScalar length, uint32_t mask, bool triggers)
        : from(from), dir(dir), best(length), mask(mask), triggers(triggers) {
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = length;
    }

    // Returns true even after a hit, because candidates do not come sorted by distance and a later
    // one may be nearer.
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const PhysicsTag* tag = TagOf(o);
        if (!tag || (tag->trigger && !triggers)) return true;
        const btCollisionShape* shape = o->getCollisionShape();
        // BuildBody adds child shapes in the order of the body's solids, so child i belongs to
        // tag->Part(i). Its world pose is the body's pose times the child's.
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                Test(o, *compound->getChildShape(i), o->getWorldTransform() * compound->getChildTransform(i),
                     tag->Part(i), tag);
        } else {
            Test(o, *shape, o->getWorldTransform(), tag->Part(0), tag);
        }
        return true;
    }

    // Tests one collider and keeps it if it is the nearest so far. `best` starts as the ray's
    // length and shrinks with each accepted hit.
    void Test(btCollisionObject* o, const btCollisionShape& shape, const btTransform& pose, Collider* c,
              const PhysicsTag* tag) {
        if (!c || !InMask(c, mask)) return;
        btScalar t;
        btVector3 n;
        if (HasClosedFormRay(shape)) {
            if (!RayShape(shape, pose, from, dir, best, t, n)) return;
        } else {
            // Other convex shapes go through Bullet's exact convex cast.
            const btVector3 to = from + dir * best;
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to), o, &shape, pose,
                                            cb);
            if (!cb.hasHit()) return;
            // The fraction is of the segment already cut to `best`: with best 10, a fraction of
            // 0.25 means a distance of 2.5.
            t = cb.m_closestHitFraction * best;
            n = cb.m_hitNormalWorld;
        }
        // Until something is hit, a hit exactly at the ray's end still counts; after that, an
        // equal distance keeps the earlier collider.
        if (t >= best && hit) return;
        best = t;
        normal = n.safeNormalize();
        hit = c;
        body = tag->body;
    }

    btVector3 from, dir;
    btScalar best;
    uint32_t mask;
    bool triggers;
    btVector3 normal{0, 0, 0};
    Collider* hit = nullptr;
    Rigidbody* body = nullptr;
};

// Gathers the distinct solid colliders that touch the probe: needsCollision drops whole objects
// early, addSingleResult then checks the collider behind each contact point.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject* probe, uint32_t mask) : probe(probe), mask(mask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsTag* tag = TagOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!tag || tag->trigger) return false;
        if (tag->collider) return InMask(tag->collider, mask);
        // A rigidbody's tag names no single collider and its parts may sit on different layers, so
        // the mask has to wait for addSingleResult.
        return tag->parts && !tag->parts->empty();
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet can also report points that are near but apart; a positive distance is a gap, not
        // a touch.
        if (cp.getDistance() > 0.f) return 0;
        // The probe may come on either side, and the child index must be taken from the other
        // object's side.
        const bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        const PhysicsTag* tag = TagOf(other);
        if (!tag) return 0;
        Collider* c = tag->Part(probeFirst ? index1 : index0);
        if (c && InMask(c, mask) && std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return 0;
    }

    const btCollisionObject* probe;
    uint32_t mask;
    std::vector<Collider*> found;
};

// Where a ray leaves a box, or -1 when it misses it.
float ExitDistance(Vec3 origin, Vec3 dir, Vec3 mn, Vec3 mx) {
    // Clips the ray against the three pairs of box planes; [t0, t1] is the stretch inside all of
    // them so far. On one axis, a box from 0 to 10 and a ray from -5 going up give 5 and 15, so 15
    // is returned. Starting t0 at 0 makes a box behind the origin a miss.
    float t0 = 0.f, t1 = kInfinity;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these planes never crosses them, so only the origin's place between
        // them matters, and the division is avoided.
        if (std::abs(dir[i]) < 1e-12f) {
            if (origin[i] < mn[i] || origin[i] > mx[i]) return -1.f;
            continue;
        }
        float a = (mn[i] - origin[i]) / dir[i];
        float b = (mx[i] - origin[i]) / dir[i];
        // A negative direction meets the upper plane first.
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return -1.f;
    }
    return t1;
}

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, bool hitTriggers) const {
    // Cleared up front, so a false return leaves no stale hit behind.
    hit = RaycastHit{};
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN fails too; an infinite maxDistance passes and is
    // cut below.
    if (!(length > 1e-12f) || !(maxDistance > 0.f) || std::isnan(maxDistance)) return false;
    // Brings Bullet up to date with Transforms changed since the last step, so it must come before
    // the bounds and the ray test.
    Prepare();
    // Makes distances independent of the length passed in: direction (0, 0, 5) with maxDistance 3
    // reaches 3 units, not 15.
    const Vec3 dir = direction / length;
    float reach = maxDistance;
    if (!std::isfinite(reach)) {
        // A ray with no end stops where the world's objects end.
        btVector3 mn, mx;
        broadphase_->getBroadphaseAabb(mn, mx);
        reach = ExitDistance(origin, dir, ToVec3(mn) - Vec3(1.f), ToVec3(mx) + Vec3(1.f));
        // Covers both the -1 of a miss and an exit at the origin.
        if (reach <= 0.f) return false;
    }
    RayQuery query(ToBt(origin), ToBt(dir), reach, layerMask, hitTriggers);
    broadphase_->rayTest(ToBt(origin), ToBt(origin + dir * reach), query);
    if (!query.hit) return false;
    hit.collider = query.hit;
    hit.rigidbody = query.body;
    hit.distance = query.best;
    hit.point = origin + dir * query.best;
    hit.normal = ToVec3(query.normal);
    return true;
}

// Raycast normalises the difference itself. Equal end points give a zero length and so no hit;
// triggers are not reported.
bool PhysicsWorld::Linecast(Vec3 start, Vec3 end, RaycastHit& hit, uint32_t layerMask) const {
    return Raycast(start, end - start, hit, glm::length(end - start), layerMask, false);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, uint32_t layerMask) const {
    if (!(radius > 0.f)) return {};
    Prepare();
    // Probe and shape live on the stack: contactTest only needs them during the call, and they are
    // never added to the world.
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback cb(&probe, layerMask);
    world_->contactTest(&probe, cb);
    // `found` is a member, so without the move it would be copied.
    return std::move(cb.found);
}

}  // namespace pf
