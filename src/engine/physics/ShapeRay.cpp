/*
 * Intersects rays with boxes, spheres, cylinders and capsules by formula. RayShape moves the ray
 * into the shape's local frame, picks the routine for its type and turns the resulting normal back
 * to world axes. Cylinders and capsules share RaySide for their curved wall and add caps or end
 * spheres, keeping the nearest entry. Rays that start inside a shape report no hit, and on a miss
 * the outputs of RayShape keep their old values.
 */
#include "engine/physics/ShapeRay.h"

#include <cmath>

namespace pf {
namespace {

constexpr btScalar kTiny = btScalar(1e-9);

// Ray against a box centred at the origin (local space).
bool RayBox(const btVector3& o, const btVector3& d, const btVector3& e, btScalar maxT, btScalar& t,
            btVector3& n) {
    // The ray is inside the box where its spans between the three pairs of faces overlap: from the
    // latest entry to the earliest exit. From (-3, 0, 0) along +x with half extents of 1, x gives
    // 2 to 4, so the hit is at t = 2 with normal -x.
    btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // Parallel to these faces, the ray either misses outright or is between them all along;
        // dividing would blow up.
        if (std::abs(d[i]) < kTiny) {
            if (std::abs(o[i]) > e[i]) return false;
            continue;
        }
        btScalar a = (-e[i] - o[i]) / d[i], b = (e[i] - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        if (a > enter) {
            enter = a;
            axis = i;
        }
        exit = std::min(exit, b);
        if (enter > exit) return false;
    }
    if (axis < 0 || enter < 0 || enter > maxT) return false;  // inside, behind or too far
    t = enter;
    n.setZero();
    n[axis] = d[axis] > 0 ? -1 : 1;
    return true;
}

// Needs d of unit length, as the quadratic leaves out its leading coefficient. From (-5, 0, 0)
// along +x with r = 2: b = -5, c = 21, disc = 4, so the hit is at 5 - 2 = 3.
bool RaySphere(const btVector3& o, const btVector3& d, btScalar r, btScalar maxT, btScalar& t, btVector3& n) {
    const btScalar b = o.dot(d), c = o.length2() - r * r;
    if (c <= 0) return false;  // inside
    const btScalar disc = b * b - c;
    if (disc < 0) return false;
    const btScalar hit = -b - std::sqrt(disc);
    if (hit < 0 || hit > maxT) return false;
    t = hit;
    n = (o + d * hit) / r;
    return true;
}

// Ray against the side of a cylinder along `axis` (radius r, |height| <= h).
bool RaySide(const btVector3& o, const btVector3& d, int axis, btScalar r, btScalar h, btScalar maxT,
             btScalar& t, btVector3& n) {
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    const btScalar a = d[i] * d[i] + d[j] * d[j];
    // A ray along the axis never crosses the side.
    if (a < kTiny) return false;
    const btScalar b = o[i] * d[i] + o[j] * d[j], c = o[i] * o[i] + o[j] * o[j] - r * r;
    if (c <= 0) return false;  // starts within the side's reach: caps or spheres decide
    const btScalar disc = b * b - a * c;
    if (disc < 0) return false;
    const btScalar hit = (-b - std::sqrt(disc)) / a;
    // Only the nearer root counts. If it lies beyond the height, the ray can enter only through an
    // end, which the callers test themselves.
    if (hit < 0 || hit > maxT || std::abs(o[axis] + d[axis] * hit) > h) return false;
    t = hit;
    n.setZero();
    n[i] = (o[i] + d[i] * hit) / r;
    n[j] = (o[j] + d[j] * hit) / r;
    return true;
}

bool RayCylinder(const btVector3& o, const btVector3& d, int axis, btScalar r, btScalar h, btScalar maxT,
                 btScalar& t, btVector3& n) {
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    if (std::abs(o[axis]) <= h && o[i] * o[i] + o[j] * o[j] <= r * r) return false;  // inside
    bool any = RaySide(o, d, axis, r, h, maxT, t, n);
    if (std::abs(d[axis]) > kTiny) {
        for (btScalar cap : {h, -h}) {
            // Only the cap facing the origin can be entered.
            if ((cap > 0 && o[axis] < cap) || (cap < 0 && o[axis] > cap)) continue;
            // With the axis along y and h = 1, a ray from (0, 3, 0) straight down meets the upper
            // cap at (1 - 3) / -1 = 2.
            const btScalar hit = (cap - o[axis]) / d[axis];
            if (hit < 0 || hit > maxT || (any && hit >= t)) continue;
            const btScalar x = o[i] + d[i] * hit, z = o[j] + d[j] * hit;
            if (x * x + z * z > r * r) continue;
            t = hit;
            n.setZero();
            n[axis] = cap > 0 ? 1 : -1;
            any = true;
        }
    }
    return any;
}

bool RayCapsule(const btVector3& o, const btVector3& d, int axis, btScalar r, btScalar hh, btScalar maxT,
                btScalar& t, btVector3& n) {
    btVector3 nearest(0, 0, 0);
    // The closest point of the core segment: with hh = 1, an origin at height 3 is measured from
    // height 1.
    nearest[axis] = std::max(-hh, std::min(hh, o[axis]));
    if ((o - nearest).length2() <= r * r) return false;  // inside
    bool any = RaySide(o, d, axis, r, hh, maxT, t, n);
    for (btScalar end : {hh, -hh}) {
        btVector3 c(0, 0, 0);
        c[axis] = end;
        btScalar ht;
        btVector3 hn;
        // Whole spheres are tested without asking which half was hit. An entry on the inner half
        // lies within the capsule, so an earlier entry beats it.
        if (RaySphere(o - c, d, r, any ? t : maxT, ht, hn) && (!any || ht < t)) {
            t = ht;
            n = hn;
            any = true;
        }
    }
    return any;
}

}  // namespace

// Keep these types in step with the switch in RayShape, which returns false for any other shape,
// just as it does for a miss.
bool HasClosedFormRay(const btCollisionShape& shape) {
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
        case SPHERE_SHAPE_PROXYTYPE:
        case CYLINDER_SHAPE_PROXYTYPE:
        case CAPSULE_SHAPE_PROXYTYPE:
            return true;
        default:
            return false;
    }
}

bool RayShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
              const btVector3& dir, btScalar maxT, btScalar& t, btVector3& normal) {
    const btVector3 o = pose.invXform(from);
    // The transpose undoes a pure rotation. Lengths are unchanged, so t means the same distance in
    // local and world space.
    const btVector3 d = pose.getBasis().transpose() * dir;
    btVector3 n;
    bool hit = false;
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            hit = RayBox(o, d, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), maxT, t, n);
            break;
        case SPHERE_SHAPE_PROXYTYPE:
            hit = RaySphere(o, d, static_cast<const btSphereShape&>(shape).getRadius(), maxT, t, n);
            break;
        case CYLINDER_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCylinderShape&>(shape);
            const int axis = c.getUpAxis();
            const btVector3 e = c.getHalfExtentsWithMargin();
            // One cross extent serves as the radius, so the cylinder is taken as round.
            hit = RayCylinder(o, d, axis, e[(axis + 1) % 3], e[axis], maxT, t, n);
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCapsuleShape&>(shape);
            // The half height covers the straight part only; the end spheres add the radius beyond
            // it.
            hit = RayCapsule(o, d, c.getUpAxis(), c.getRadius(), c.getHalfHeight(), maxT, t, n);
            break;
        }
        default:
            return false;
    }
    if (hit) normal = pose.getBasis() * n;
    return hit;
}

}  // namespace pf
