// Closed-form contacts of upright cylinders; see the header for the cases.
//
// Index
//   [SECTION] Geometry helpers
//   [SECTION] Cases
//   [SECTION] Algorithm

#include "engine/physics/CylinderContactAlgorithm.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace pf {

struct CylinderContactAlgorithm::Points {
    static constexpr int kMax = 8;
    btVector3 normal[kMax], onB[kMax];  // body 0 / body 1 order
    btScalar distance[kMax];
    int count = 0;
};

namespace {

using Points = CylinderContactAlgorithm::Points;

// [SECTION] Geometry helpers ----------------------------------------------------------

// Bullet wants each point on body 1 with the normal pointing from body 1 to body 0.
// Cases work with their own (A, B) order; `swapped` says B is body 0. Points are
// gathered first and handed to the manifold together (see Deliver).
struct Sink {
    Points* out;
    bool swapped;
    int added = 0;

    // normal from B toward A, point on B's surface, signed distance (negative = overlap)
    void Add(const btVector3& normal, const btVector3& pointOnB, btScalar distance) {
        if (out->count == Points::kMax) return;
        const int i = out->count++;
        out->normal[i] = swapped ? -normal : normal;
        out->onB[i] = swapped ? pointOnB + normal * distance : pointOnB;
        out->distance[i] = distance;
        ++added;
    }
};

struct Cylinder {
    btVector3 center, axis, x, z;  // x and z span the end disks
    btScalar radius, half;
};

struct Box {
    btVector3 center, axes[3];
    btScalar half[3];
};

Cylinder MakeCylinder(const btCylinderShape& s, const btTransform& t, bool withMargin = true) {
    const btVector3 e = withMargin ? s.getHalfExtentsWithMargin() : s.getHalfExtentsWithoutMargin();
    const btMatrix3x3& r = t.getBasis();
    return {t.getOrigin(), r.getColumn(1), r.getColumn(0), r.getColumn(2), e.x(), e.y()};
}

Box MakeBox(const btBoxShape& s, const btTransform& t, bool withMargin = true) {
    const btVector3 e = withMargin ? s.getHalfExtentsWithMargin() : s.getHalfExtentsWithoutMargin();
    const btMatrix3x3& r = t.getBasis();
    return {t.getOrigin(), {r.getColumn(0), r.getColumn(1), r.getColumn(2)}, {e.x(), e.y(), e.z()}};
}

// Extent of a cylinder along a unit direction.
btScalar Reach(const Cylinder& c, const btVector3& n) {
    const btScalar along = std::abs(c.axis.dot(n));
    return c.radius * std::sqrt(std::max(btScalar(0), 1 - along * along)) + c.half * along;
}

btScalar Reach(const Box& b, const btVector3& n) {
    return b.half[0] * std::abs(b.axes[0].dot(n)) + b.half[1] * std::abs(b.axes[1].dot(n)) +
           b.half[2] * std::abs(b.axes[2].dot(n));
}

// Three points on the rim of the end disk of `c` that faces along -n, 120 degrees
// apart: the fewest that hold a disk flat (the solver's friction acts on the whole
// patch, so they also hold it against turning). The first is the rim's lowest point
// along -n, so the deepest point is always exact. Nearly flat disks use the
// cylinder's own axes, which keeps the points fixed on the body from step to step
// (the solver's impulses then carry over).
constexpr int kRim = 3;

void RimPoints(const Cylinder& c, const btVector3& n, btVector3 out[kRim]) {
    const btVector3 end = c.axis.dot(n) > 0 ? -c.axis : c.axis;
    const btVector3 disk = c.center + end * c.half;
    btVector3 down = -n - c.axis * c.axis.dot(-n);
    btVector3 u = c.x, v = c.z;
    const btScalar tilt = down.length();
    if (tilt > btScalar(0.0087)) {  // more than half a degree
        u = down / tilt;
        v = c.axis.cross(u);
    }
    const btScalar h = btScalar(0.8660254) * c.radius;  // sin 120 degrees
    out[0] = disk + u * c.radius;
    out[1] = disk - u * (c.radius * btScalar(0.5)) + v * h;
    out[2] = disk - u * (c.radius * btScalar(0.5)) - v * h;
}

// Whether a cylinder and a box overlap, where the box's own axes settle it: the
// cylinder wholly inside (1), wholly beyond one of its faces (0), or neither (-1).
int BoxHolds(const Box& b, const Cylinder& c) {
    bool inside = true;
    for (int j = 0; j < 3; ++j) {
        const btScalar d = std::abs((c.center - b.center).dot(b.axes[j]));
        const btScalar r = Reach(c, b.axes[j]);
        if (d - r > b.half[j]) return 0;
        if (d + r > b.half[j]) inside = false;
    }
    return inside ? 1 : -1;
}

bool InFace(const Box& b, int axis, const btVector3& p, btScalar slack) {
    const btVector3 d = p - b.center;
    for (int k = 1; k < 3; ++k) {
        const int j = (axis + k) % 3;
        if (std::abs(d.dot(b.axes[j])) > b.half[j] + slack) return false;
    }
    return true;
}

bool InCap(const Cylinder& c, const btVector3& p, btScalar slack) {
    const btVector3 d = p - c.center;
    return (d - c.axis * d.dot(c.axis)).length2() <= (c.radius + slack) * (c.radius + slack);
}

// [SECTION] Cases ---------------------------------------------------------------------

constexpr btScalar kSlack = btScalar(1e-4);
constexpr btScalar kParallel = btScalar(0.9995);  // about 1.8 degrees

// The end disk of `a` against the plane through `origin` with normal n (from B
// toward A); `inside` says whether a point of the plane belongs to B's face.
template <class Inside>
bool DiskOnPlane(const Cylinder& a, const btVector3& n, const btVector3& origin, Inside inside, Sink& sink) {
    btVector3 rim[kRim];
    RimPoints(a, n, rim);
    btScalar d[kRim] = {};
    for (int i = 0; i < kRim; ++i) {
        d[i] = (rim[i] - origin).dot(n);
        if (!inside(rim[i] - n * d[i])) return false;
    }
    if (d[0] < -a.half) return false;  // too deep to trust the face (d[0] is the deepest)
    for (int i = 0; i < kRim; ++i) sink.Add(n, rim[i] - n * d[i], d[i]);
    return true;
}

// A box face lying on the cap of `a` that faces it: the face's corners, if all are over the cap.
bool BoxOnCap(const Cylinder& a, const Box& b, btScalar alongAxis, Sink& sink) {
    const btVector3 n = a.axis * (alongAxis >= 0 ? 1 : -1);  // from A toward B
    int j = 0;
    for (int k = 1; k < 3; ++k)
        if (std::abs(b.axes[k].dot(n)) > std::abs(b.axes[j].dot(n))) j = k;
    if (std::abs(b.axes[j].dot(n)) < btScalar(0.7)) return false;
    const btVector3 m = b.axes[j] * (b.axes[j].dot(n) > 0 ? -1 : 1);  // the box face looking at A
    const btVector3 faceCenter = b.center + m * b.half[j];
    const btVector3 t1 = b.axes[(j + 1) % 3] * b.half[(j + 1) % 3];
    const btVector3 t2 = b.axes[(j + 2) % 3] * b.half[(j + 2) % 3];
    const btVector3 corners[4] = {faceCenter + t1 + t2, faceCenter + t1 - t2, faceCenter - t1 - t2,
                                  faceCenter - t1 + t2};
    const btVector3 cap = a.center + n * a.half;
    btScalar d[4];
    for (int i = 0; i < 4; ++i) {
        d[i] = (corners[i] - cap).dot(n);
        if (!InCap(a, corners[i], kSlack) || d[i] < -b.half[j]) return false;
    }
    // Corners are on B; the normal from B toward A is -n.
    for (int i = 0; i < 4; ++i) sink.Add(-n, corners[i], d[i]);
    return true;
}

bool CylinderBox(const Cylinder& a, const Box& b, Sink& sink) {
    const btVector3 offset = a.center - b.center;
    // The box face that separates best (or overlaps least).
    int face = 0;
    btScalar faceSign = 1, best = -BT_LARGE_FLOAT;
    for (int j = 0; j < 3; ++j) {
        const btScalar along = offset.dot(b.axes[j]);
        const btScalar s = std::abs(along) - b.half[j] - Reach(a, b.axes[j]);
        if (s > best) {
            best = s;
            face = j;
            faceSign = along >= 0 ? 1 : -1;
        }
    }
    // The cylinder's own axis separates as well: the box may lie on a cap.
    const btScalar alongAxis = (b.center - a.center).dot(a.axis);
    if (std::abs(alongAxis) - a.half - Reach(b, a.axis) >= best - kSlack && BoxOnCap(a, b, alongAxis, sink))
        return true;
    const btVector3 n = b.axes[face] * faceSign;  // from B toward A
    const btVector3 origin = b.center + n * b.half[face];
    if ((a.center - origin).dot(n) <= 0) return false;  // centre inside the box: leave it to GJK
    if (std::abs(a.axis.dot(n)) >= btScalar(0.7))
        return DiskOnPlane(
            a, n, origin, [&](const btVector3& p) { return InFace(b, face, p, kSlack); }, sink);

    // Lying against the face: the lowest point of each rim.
    btVector3 down = -n - a.axis * a.axis.dot(-n);
    const btScalar len = down.length();
    if (len < btScalar(1e-6)) return false;
    down /= len;
    btVector3 p[2];
    btScalar d[2];
    for (int i = 0; i < 2; ++i) {
        p[i] = a.center + a.axis * (i ? -a.half : a.half) + down * a.radius;
        d[i] = (p[i] - origin).dot(n);
        if (!InFace(b, face, p[i], kSlack) || d[i] < -a.radius) return false;
    }
    for (int i = 0; i < 2; ++i) sink.Add(n, p[i] - n * d[i], d[i]);
    return true;
}

// Up to four of the candidates, spread as widely as possible: the deepest (or, when
// they are all about as deep, the one farthest out), the one farthest from it, then
// each time the one adding the most area. The choice depends on geometry, not on
// rounding noise, so the same points come back step after step.
int Spread(const btVector3* p, const btScalar* d, int n, int* pick) {
    if (n <= 4) {
        for (int i = 0; i < n; ++i) pick[i] = i;
        return n;
    }
    int count = 0;
    auto take = [&](auto score) {
        int best = -1;
        btScalar bestScore = -BT_LARGE_FLOAT;
        for (int i = 0; i < n; ++i) {
            if (std::find(pick, pick + count, i) != pick + count) continue;
            const btScalar s = score(i);
            if (s > bestScore) {
                bestScore = s;
                best = i;
            }
        }
        pick[count++] = best;
    };
    int deepest = 0;
    for (int i = 1; i < n; ++i)
        if (d[i] < d[deepest]) deepest = i;
    bool clear = true;
    for (int i = 0; i < n && clear; ++i) clear = i == deepest || d[i] - d[deepest] > kSlack;
    btVector3 mid(0, 0, 0);
    for (int i = 0; i < n; ++i) mid += p[i];
    mid /= btScalar(n);
    take([&](int i) { return clear ? -d[i] : (p[i] - mid).length2(); });
    take([&](int i) { return (p[i] - p[pick[0]]).length2(); });
    take([&](int i) { return (p[pick[1]] - p[pick[0]]).cross(p[i] - p[pick[0]]).length2(); });
    take([&](int i) {
        btScalar a = 0;
        for (int k = 0; k < 3; ++k)
            a = std::max(a, (p[pick[(k + 1) % 3]] - p[pick[k]]).cross(p[i] - p[pick[k]]).length2());
        return a;
    });
    return count;
}

// The end disk of `a` resting on the cap of `b` that faces it.
bool DiskOnCap(const Cylinder& a, const Cylinder& b, Sink& sink) {
    const btScalar side = (a.center - b.center).dot(b.axis);
    const btVector3 n = b.axis * (side >= 0 ? 1 : -1);  // from B toward A
    const btVector3 cap = b.center + n * b.half;
    if ((a.center - cap).dot(n) <= 0) return false;
    // All of a's rim over the cap (a puck on an island): three rim points.
    if (DiskOnPlane(
            a, n, cap, [&](const btVector3& p) { return InCap(b, p, kSlack); }, sink))
        return true;
    // Overlapping disks (a stack that is not aligned): the contact is the lens where
    // they overlap; sample both rims inside the other disk and keep four.
    if (std::abs(a.axis.dot(b.axis)) < btScalar(0.985)) return false;
    const btVector3 end = a.axis.dot(n) > 0 ? -a.axis : a.axis;  // a's disk facing B
    const btVector3 disk = a.center + end * a.half;
    const btScalar facing = n.dot(end);  // about -1
    constexpr int kSamples = 8;
    btVector3 onB[2 * kSamples];
    btScalar dist[2 * kSamples];
    int count = 0;
    for (int i = 0; i < kSamples; ++i) {
        const btScalar angle = btScalar(2 * SIMD_PI) * btScalar(i) / kSamples;
        const btScalar c = std::cos(angle), s = std::sin(angle);
        // a's rim point, dropped onto b's cap.
        const btVector3 pa = disk + (a.x * c + a.z * s) * a.radius;
        const btScalar da = (pa - cap).dot(n);
        if (InCap(b, pa, kSlack)) {
            onB[count] = pa - n * da;
            dist[count++] = da;
        }
        // b's rim point, raised to a's disk.
        const btVector3 pb = cap + (b.x * c + b.z * s) * b.radius;
        const btScalar db = (disk - pb).dot(end) / facing;
        const btVector3 up = pb + n * db - disk;
        if ((up - end * up.dot(end)).length2() <= (a.radius + kSlack) * (a.radius + kSlack)) {
            onB[count] = pb;
            dist[count++] = db;
        }
    }
    if (count == 0) return false;
    int pick[4];
    const int kept = Spread(onB, dist, count, pick);
    for (int i = 0; i < kept; ++i)
        if (dist[pick[i]] < -a.half) return false;
    for (int i = 0; i < kept; ++i) sink.Add(n, onB[pick[i]], dist[pick[i]]);
    return true;
}

bool CylinderCylinder(const Cylinder& a, const Cylinder& b, Sink& sink) {
    const btVector3 offset = b.center - a.center;
    if (std::abs(a.axis.dot(b.axis)) >= kParallel) {
        const btScalar t = offset.dot(a.axis);
        const btVector3 radial = offset - a.axis * t;
        const btScalar rho = radial.length();
        const btScalar stacked = std::abs(t) - a.half - b.half;
        const btScalar apart = rho - a.radius - b.radius;
        if (apart > stacked) {
            // Side by side: a line contact along their common height.
            if (rho < btScalar(1e-6) || apart < -btScalar(0.5) * std::min(a.radius, b.radius)) return false;
            const btScalar lo = std::max(-a.half, t - b.half), hi = std::min(a.half, t + b.half);
            if (hi < lo) return false;
            const btVector3 n = -radial / rho;  // from B toward A
            for (btScalar z : {lo, hi}) {
                const btVector3 onB = b.center + a.axis * (z - t) + n * b.radius;
                sink.Add(n, onB, apart);
                if (hi - lo < kSlack) break;
            }
            return true;
        }
    }
    // Stacked (or one tilted on the other): the smaller disk rests on the larger cap.
    if (a.radius <= b.radius) return DiskOnCap(a, b, sink);
    Sink flipped{sink.out, !sink.swapped};
    const bool ok = DiskOnCap(b, a, flipped);
    sink.added += flipped.added;
    return ok;
}

}  // namespace

// [SECTION] Algorithm -----------------------------------------------------------------

btCollisionAlgorithm* CylinderContactAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CylinderContactAlgorithm));
    return new (mem) CylinderContactAlgorithm(ci, body0, body1, general);
}

CylinderContactAlgorithm::CylinderContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1,
                                                   btCollisionAlgorithmCreateFunc* general)
    : btActivatingCollisionAlgorithm(ci, body0, body1), manifold_(ci.m_manifold), generalFunc_(general) {
    if (!manifold_) {
        manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
        ownManifold_ = true;
    }
}

CylinderContactAlgorithm::~CylinderContactAlgorithm() {
    if (general_) {
        general_->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(general_);
    }
    if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
}

void CylinderContactAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
}

void CylinderContactAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                                const btCollisionObjectWrapper* body1,
                                                const btDispatcherInfo& info, btManifoldResult* result) {
    result->setPersistentManifold(manifold_);
    const btCollisionShape* s0 = body0->getCollisionShape();
    const btCollisionShape* s1 = body1->getCollisionShape();
    const bool cyl0 = s0->getShapeType() == CYLINDER_SHAPE_PROXYTYPE;
    const bool cyl1 = s1->getShapeType() == CYLINDER_SHAPE_PROXYTYPE;
    bool done = false;
    Points points;
    // Only upright (y axis) cylinders are ours to solve.
    auto upright = [](const btCollisionShape* s) {
        return static_cast<const btCylinderShape*>(s)->getUpAxis() == 1;
    };
    // A trigger only needs to know whether two shapes overlap. For two standing
    // cylinders (a puck inside the arena volume) that is exact and cheap, where the
    // general algorithm would run a full penetration search every step.
    const int flags = body0->getCollisionObject()->getCollisionFlags() | body1->getCollisionObject()->getCollisionFlags();
    if ((flags & btCollisionObject::CF_NO_CONTACT_RESPONSE) && cyl0 && cyl1 && upright(s0) && upright(s1)) {
        const Cylinder a = MakeCylinder(*static_cast<const btCylinderShape*>(s0), body0->getWorldTransform());
        const Cylinder b = MakeCylinder(*static_cast<const btCylinderShape*>(s1), body1->getWorldTransform());
        constexpr btScalar kVertical = btScalar(0.9995);
        if (std::abs(a.axis.y()) > kVertical && std::abs(b.axis.y()) > kVertical) {
            // The overlap is decided afresh each step; nothing carries over.
            btVector3 d = a.center - b.center;
            const btScalar vertical = d.y();
            d.setY(0);
            const btScalar across = d.length();
            const btScalar side = across - (a.radius + b.radius);
            const btScalar height = std::abs(vertical) - (a.half + b.half);
            if (side < 0 && height < 0) {
                const btVector3 normal = across > btScalar(1e-6) ? d / across : btVector3(0, 1, 0);
                Sink sink{&points, false};
                sink.Add(normal, b.center, std::max(side, height));
            }
            return UpdateTrigger(points, body0, body1, result);
        }
    }
    if (!done && (flags & btCollisionObject::CF_NO_CONTACT_RESPONSE)) {
        // Any other trigger pair (a tumbling piece in a volume): overlap or not is all
        // it needs. A piece deep inside a box volume or clear of one of its faces (a
        // piece sinking through the water) is told by the box's axes; the distance
        // search answers the rest without a penetration search. Both compare the
        // shapes without their margins.
        int holds = -1;
        if (cyl0 != cyl1 && (cyl0 ? s1 : s0)->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const btCollisionObjectWrapper* cw = cyl0 ? body0 : body1;
            const btCollisionObjectWrapper* bw = cyl0 ? body1 : body0;
            const auto& box = *static_cast<const btBoxShape*>(bw->getCollisionShape());
            const auto& cylinder = *static_cast<const btCylinderShape*>(cw->getCollisionShape());
            holds = BoxHolds(MakeBox(box, bw->getWorldTransform(), false),
                             MakeCylinder(cylinder, cw->getWorldTransform(), false));
        }
        btGjkEpaSolver2::sResults gjk;
        const bool apart =
            holds == 0 ||
            (holds < 0 && btGjkEpaSolver2::Distance(static_cast<const btConvexShape*>(s0), body0->getWorldTransform(),
                                                    static_cast<const btConvexShape*>(s1), body1->getWorldTransform(),
                                                    btVector3(0, 1, 0), gjk));
        if (apart || holds == 1 || gjk.status == btGjkEpaSolver2::sResults::Penetrating) {
            if (!apart) {
                Sink sink{&points, false};
                sink.Add(btVector3(0, 1, 0), body1->getWorldTransform().getOrigin(), -kSlack);
            }
            return UpdateTrigger(points, body0, body1, result);
        }
    }
    if (!done && (!cyl0 || upright(s0)) && (!cyl1 || upright(s1))) {
        if (cyl0 && cyl1) {
            Sink sink{&points, false};
            done = CylinderCylinder(
                MakeCylinder(*static_cast<const btCylinderShape*>(s0), body0->getWorldTransform()),
                MakeCylinder(*static_cast<const btCylinderShape*>(s1), body1->getWorldTransform()), sink);
        } else if (cyl0) {
            Sink sink{&points, false};
            done = CylinderBox(
                MakeCylinder(*static_cast<const btCylinderShape*>(s0), body0->getWorldTransform()),
                MakeBox(*static_cast<const btBoxShape*>(s1), body1->getWorldTransform()), sink);
        } else {
            Sink sink{&points, true};
            done = CylinderBox(
                MakeCylinder(*static_cast<const btCylinderShape*>(s1), body1->getWorldTransform()),
                MakeBox(*static_cast<const btBoxShape*>(s0), body0->getWorldTransform()), sink);
        }
        if (!done) points.count = 0;
    }
    if (!done) {
        if (!general_) {
            btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
            ci.m_manifold = manifold_;
            general_ = generalFunc_->CreateCollisionAlgorithm(ci, body0, body1);
        }
        general_->processCollision(body0, body1, info, result);
        inOrder_ = false;
        if (ownManifold_) result->refreshContactPoints();
        return;
    }
    if (UpdateInPlace(points, body0, body1)) return;
    for (int i = 0; i < points.count; ++i) result->addContactPoint(points.normal[i], points.onB[i], points.distance[i]);
    if (ownManifold_) result->refreshContactPoints();
    inOrder_ = InOrder(points);
}

// A resting or sliding puck gets the same points step after step, in the same
// order. Once the manifold holds exactly those, each step rewrites them where they
// are (their impulses carry over to the next solve) instead of matching every new
// point against the old ones and then re-deriving them all.
bool CylinderContactAlgorithm::UpdateInPlace(const Points& points, const btCollisionObjectWrapper* body0,
                                            const btCollisionObjectWrapper* body1) {
    btPersistentManifold* m = manifold_;
    if (!inOrder_ || !ownManifold_ || points.count != m->getNumContacts() ||
        m->getBody0() != body0->getCollisionObject())
        return false;
    for (int i = 0; i < points.count; ++i)
        if (points.distance[i] > m->getContactBreakingThreshold()) return false;
    const btTransform& t0 = body0->getWorldTransform();
    const btTransform& t1 = body1->getWorldTransform();
    for (int i = 0; i < points.count; ++i) {
        btManifoldPoint& p = m->getContactPoint(i);
        const btVector3 onA = points.onB[i] + points.normal[i] * points.distance[i];
        p.m_positionWorldOnA = onA;
        p.m_positionWorldOnB = points.onB[i];
        p.m_localPointA = t0.invXform(onA);
        p.m_localPointB = t1.invXform(points.onB[i]);
        p.m_normalWorldOnB = points.normal[i];
        p.m_distance1 = points.distance[i];
        ++p.m_lifeTime;
    }
    return true;
}

// A trigger's pair only tells whether the shapes overlap: one point or none, found
// afresh each step. Most steps an overlapping pair already holds its one point,
// which is then moved to the new one where it is.
void CylinderContactAlgorithm::UpdateTrigger(const Points& points, const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1, btManifoldResult* result) {
    btPersistentManifold* m = manifold_;
    inOrder_ = false;
    if (points.count == 1 && ownManifold_ && m->getNumContacts() == 1 &&
        m->getBody0() == body0->getCollisionObject()) {
        btManifoldPoint& p = m->getContactPoint(0);
        const btVector3 onA = points.onB[0] + points.normal[0] * points.distance[0];
        p.m_positionWorldOnA = onA;
        p.m_positionWorldOnB = points.onB[0];
        p.m_localPointA = body0->getWorldTransform().invXform(onA);
        p.m_localPointB = body1->getWorldTransform().invXform(points.onB[0]);
        p.m_normalWorldOnB = points.normal[0];
        p.m_distance1 = points.distance[0];
        return;
    }
    m->clearManifold();
    for (int i = 0; i < points.count; ++i) result->addContactPoint(points.normal[i], points.onB[i], points.distance[i]);
    if (ownManifold_) result->refreshContactPoints();
}

bool CylinderContactAlgorithm::InOrder(const Points& points) const {
    const btPersistentManifold* m = manifold_;
    if (!ownManifold_ || points.count < 2 || m->getNumContacts() != points.count) return false;
    for (int i = 0; i < points.count; ++i)
        if ((m->getContactPoint(i).m_positionWorldOnB - points.onB[i]).length2() > btScalar(1e-12)) return false;
    return true;
}

}  // namespace pf
