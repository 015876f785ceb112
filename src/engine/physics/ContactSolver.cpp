// Sequential-impulse contact solver; see the header.
//
// Index
//   [SECTION] Bodies
//   [SECTION] Rows
//   [SECTION] Solve

#include "engine/physics/ContactSolver.h"

#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pf {
namespace {

// Approach speeds under this bounce dead (a resting piece must not jitter).
btScalar Bounce(btScalar approach, btScalar restitution, btScalar threshold) {
    if (std::abs(approach) < threshold) return 0;
    return std::max(btScalar(0), -approach * restitution);
}

// A programming error the solver cannot work around; carrying on would be silently wrong.
[[noreturn]] void Fatal(const char* what) {
    std::fprintf(stderr, "fatal: contact solver: %s\n", what);
    std::abort();
}

}  // namespace

// [SECTION] Bodies --------------------------------------------------------------------

using namespace simd;

constexpr int kFixed = 0, kSink = 1, kFirstBody = 2;
constexpr float kGyroscopicSpin2 = 1.f;  // (rad/s)^2

int ContactSolver::AddBody(btRigidBody* rb, btScalar dt) {
    if (bodies_.size() >= kMaxSlots) Fatal("more moving bodies in one step than its 16-bit row slots hold");
    Body s;
    s.rb = rb;
    btVector3 v = rb->getLinearVelocity(), w = rb->getAngularVelocity();
    const btMatrix3x3& inertia = rb->getInvInertiaTensorWorld();
    V invMass = Zero();
    if (rb->getInvMass() > 0) {
        v += rb->getTotalForce() * rb->getInvMass() * dt;
        w += inertia * rb->getTotalTorque() * dt;
        // Spinning bodies precess; under a turn every six seconds the term is below
        // rounding, and most pieces slide without turning at all.
        if ((rb->getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY) && w.length2() > kGyroscopicSpin2)
            w += rb->computeGyroscopicImpulseImplicit_Body(dt);
        s.invMass = rb->getInvMass();
        invMass = Load(rb->getLinearFactor() * rb->getInvMass());
        s.angularFactor = Load(rb->getAngularFactor());
        s.invInertia = M3::From(inertia);
    } else {
        // Kinematic: moves as it was told and pushes the others.
        s.angularFactor = Zero();
        s.invInertia = {Zero(), Zero(), Zero()};
    }
    s.v = Load(v);
    s.w = Load(w);
    s.origin = Load(rb->getWorldTransform().getOrigin());
    rb->setCompanionId(int(bodies_.size()));
    indexed_.push_back(rb);
    bodies_.push_back(s);
    invMass_.push_back({invMass});
    velocity_.push_back({Zero(), Zero()});
    push_.push_back({Zero(), Zero()});
    return int(bodies_.size()) - 1;
}

int ContactSolver::BodyOf(btCollisionObject* o) {
    if (o->getCompanionId() >= 0) return o->getCompanionId();
    btRigidBody* rb = btRigidBody::upcast(o);
    if (rb && rb->isKinematicObject()) return AddBody(rb, 0);
    return kFixed;
}

// [SECTION] Rows ----------------------------------------------------------------------

void ContactSolver::MakeRow(Row& r, int a, int b, V normal, V rA, V rB) const {
    const Body& A = bodies_[size_t(a)];
    const Body& B = bodies_[size_t(b)];
    // A side that cannot move (the world, a kinematic body) never gains velocity in
    // the solve, so its terms stay zero.
    const V angA = A.invMass > 0.f ? Cross(rA, normal) : Zero();
    const V angB = B.invMass > 0.f ? Cross(normal, rB) : Zero();
    const V turnA = A.invMass > 0.f ? Mul(A.invInertia * angA, A.angularFactor) : Zero();
    const V turnB = B.invMass > 0.f ? Mul(B.invInertia * angB, B.angularFactor) : Zero();
    r.denom = A.invMass + Dot(angA, turnA) + B.invMass + Dot(angB, turnB);
    StoreLanes(r.normal, normal, r.denom > SIMD_EPSILON ? 1.f / r.denom : 0.f);
    StoreLanes(r.angA, angA, 0.f);
    StoreLanes(r.angB, angB, 0.f);
    StoreLanes(r.turnA, turnA, 0.f);
    StoreLanes(r.turnB, turnB, 0.f);
    r.a = int16_t(a);
    r.b = int16_t(b);
    r.writeA = int16_t(a == kFixed ? kSink : a);
    r.writeB = int16_t(b == kFixed ? kSink : b);
}

// A row that does nothing, where one was laid out but cannot act.
static void ClearRow(ContactSolver::Row& r) {
    r = ContactSolver::Row{};
    r.writeA = r.writeB = int16_t(kSink);
}

ContactSolver::Pair ContactSolver::Classify(btPersistentManifold& m) {
    Pair pair;
    pair.a = BodyOf(const_cast<btCollisionObject*>(m.getBody0()));
    pair.b = BodyOf(const_cast<btCollisionObject*>(m.getBody1()));
    const float massA = bodies_[size_t(pair.a)].invMass, massB = bodies_[size_t(pair.b)].invMass;
    // Against something that cannot move, the moving body is always A: such rows are
    // solved for one body only.
    pair.swapped = massA == 0.f && massB > 0.f;
    if (pair.swapped) std::swap(pair.a, pair.b);
    pair.oneSided = massA == 0.f || massB == 0.f;
    for (int k = 0; k < m.getNumContacts(); ++k)
        if (m.getContactPoint(k).getDistance() <= m.getContactProcessingThreshold()) pair.points[pair.count++] = k;
    return pair;
}

bool ContactSolver::SetContact(size_t row, int patch, const Pair& pair, const btPersistentManifold& m,
                               btManifoldPoint& p,
                               const btContactSolverInfo& info) {
    Row& c = contacts_[row];
    points_[row] = &p;
    V rA = Load(p.getPositionWorldOnA() - m.getBody0()->getWorldTransform().getOrigin());
    V rB = Load(p.getPositionWorldOnB() - m.getBody1()->getWorldTransform().getOrigin());
    V n = Load(p.m_normalWorldOnB);
    if (pair.swapped) {
        std::swap(rA, rB);
        n = Sub(Zero(), n);
    }
    const int a = pair.a, b = pair.b;
    MakeRow(c, a, b, n, rA, rB);
    const float effMass = c.normal[3];
    if (effMass == 0.f) ClearRow(c);
    c.patch = patch;
    if (effMass == 0.f) {
        ++idleRows_;
        return false;
    }
    const Body& A = bodies_[size_t(a)];
    const Body& B = bodies_[size_t(b)];
    const float approach = Dot(n, Sub(Add(A.v, Cross(A.w, rA)), Add(B.v, Cross(B.w, rB))));
    const float dt = info.m_timeStep;
    const float depth = p.getDistance() + info.m_linearSlop;  // negative = overlap
    const float bounce = Bounce(approach, p.m_combinedRestitution, info.m_restitutionVelocityThreshold);
    float velocityError = bounce - approach;
    float positionError = 0.f;
    // Shallow overlap is pushed out through the contact's velocity, deep overlap
    // (a landing) by moving the body, so a piece does not hop after it lands.
    const bool split = info.m_splitImpulse && depth <= info.m_splitImpulsePenetrationThreshold;
    if (depth > 0.f)
        velocityError -= depth / dt;  // a gap (speculative contact): close it this step at most
    else
        positionError = -depth * (split ? info.m_erp2 : info.m_erp) / dt;
    if (split) {
        c.angA[3] = velocityError * effMass;
        pushes_.push_back({int(row), positionError * effMass, 0.f});
    } else {
        c.angA[3] = (velocityError + positionError) * effMass;
    }
    if (info.m_solverMode & SOLVER_USE_WARMSTARTING) c.angB[3] = p.m_appliedImpulse * info.m_warmstartingFactor;
    return true;
}

// Each contact starts from last step's impulse, applied in row order.
void ContactSolver::WarmStart() {
    patchImpulse_.assign(patches_.size(), 0.f);
    for (const Row& c : contacts_) {
        patchImpulse_[size_t(c.patch)] += c.angB[3];
        const V impulse = Splat(c.angB[3]);
        const V n = LoadLanes(c.normal);
        Delta& da = velocity_[size_t(c.writeA)];
        Delta& db = velocity_[size_t(c.writeB)];
        da = {MulAdd(Mul(n, invMass_[size_t(c.a)].v), impulse, da.v), MulAdd(LoadLanes(c.turnA), impulse, da.w)};
        db = {Sub(db.v, Mul(Mul(n, invMass_[size_t(c.b)].v), impulse)), MulAdd(LoadLanes(c.turnB), impulse, db.w)};
    }
}

void ContactSolver::MeasurePatch(Patch& patch) const {
    V centre = Zero();
    float friction = 0.f;
    V at[4];
    for (int k = 0; k < patch.count; ++k) {
        const btManifoldPoint& p = *points_[size_t(patch.contacts[k])];
        at[k] = Load((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
        centre = Add(centre, at[k]);
        friction += p.m_combinedFriction;
    }
    patch.centre = Mul(centre, Splat(1.f / float(patch.count)));
    patch.friction = friction / float(patch.count);
    float radius = 0.f;
    for (int k = 0; k < patch.count; ++k) {
        const V d = Sub(at[k], patch.centre);
        radius += std::sqrt(Dot(d, d));
    }
    patch.radius = radius / float(patch.count);

    const Row& first = contacts_[size_t(patch.contacts[0])];
    const Body& A = bodies_[size_t(first.a)];
    const Body& B = bodies_[size_t(first.b)];
    const V n = Xyz(LoadLanes(first.normal));
    const V rA = Sub(patch.centre, A.origin), rB = Sub(patch.centre, B.origin);
    patch.rel = Sub(Add(A.v, Cross(A.w, rA)), Add(B.v, Cross(B.w, rB)));
    btVector3 t1 = Store(Sub(patch.rel, Mul(n, Splat(Dot(n, patch.rel))))), t2;
    const btVector3 normal = Store(n);
    const btScalar slide = t1.length2();
    if (slide > SIMD_EPSILON) {
        t1 /= std::sqrt(slide);
        t2 = normal.cross(t1);
    } else {
        btPlaneSpace1(normal, t1, t2);
    }
    patch.tangents[0] = Load(t1);
    patch.tangents[1] = Load(t2);
}

// Friction acts on a manifold's whole contact patch at once: two tangent rows at
// the patch's centre (kinds 0 and 1) and one twist row about its normal (kind 2),
// each bounded by the friction times the patch's normal impulse (times the patch's
// radius for the twist). This holds a resting puck in every direction and brakes a
// sliding one straight, with a quarter of the rows of friction at every point.
void ContactSolver::SetFriction(size_t row, const Patch& patch, int patchIndex, int kind) {
    const Row& first = contacts_[size_t(patch.contacts[0])];
    const int a = first.a, b = first.b;
    const Body& A = bodies_[size_t(a)];
    const Body& B = bodies_[size_t(b)];
    const V n = Xyz(LoadLanes(first.normal));
    Row& f = friction_[row];
    if (kind < 2) {
        MakeRow(f, a, b, patch.tangents[kind], Sub(patch.centre, A.origin), Sub(patch.centre, B.origin));
        f.angA[3] = -Dot(LoadLanes(f.normal), patch.rel) * f.normal[3];
    } else {
        if (patch.radius <= 0.f) return ClearFriction(row, patchIndex);
        const V angA = n, angB = Sub(Zero(), n);
        const V turnA = Mul(A.invInertia * angA, A.angularFactor);
        const V turnB = Mul(B.invInertia * angB, B.angularFactor);
        f.denom = Dot(angA, turnA) + Dot(angB, turnB);
        if (f.denom <= SIMD_EPSILON) return ClearFriction(row, patchIndex);
        const float effMass = 1.f / f.denom;
        StoreLanes(f.normal, Zero(), effMass);
        StoreLanes(f.angA, angA, -(Dot(angA, A.w) + Dot(angB, B.w)) * effMass);
        StoreLanes(f.angB, angB, 0.f);
        StoreLanes(f.turnA, turnA, 0.f);
        StoreLanes(f.turnB, turnB, 0.f);
        f.a = int16_t(a);
        f.b = int16_t(b);
        f.writeA = first.writeA;
        f.writeB = first.writeB;
    }
    if (f.normal[3] == 0.f) return ClearFriction(row, patchIndex);
    limits_[row] = {kind < 2 ? patch.friction : patch.friction * patch.radius, patchIndex};
}

// No friction limit: the iterations pass the row by.
void ContactSolver::ClearFriction(size_t row, int patchIndex) {
    ClearRow(friction_[row]);
    ++idleRows_;
    limits_[row] = {0.f, patchIndex};
}

// [SECTION] Solve ---------------------------------------------------------------------

namespace {

// One row against the bodies' accumulated changes; returns the change of its
// impulse (times the row's denominator, it is the change in velocity units that
// the convergence test weighs).
inline float SolveRow(ContactSolver::Row& r, float target, float& impulse, float lo, float hi,
                      ContactSolver::Delta* deltas, const ContactSolver::Axes* invMass) {
    const ContactSolver::Delta A = deltas[r.a];
    const ContactSolver::Delta B = deltas[r.b];
    const V n = LoadLanes(r.normal);
    const V t = MulAdd(n, Sub(A.v, B.v), MulAdd(LoadLanes(r.angA), A.w, Mul(LoadLanes(r.angB), B.w)));
    const float sum = impulse + target - Sum(t) * r.normal[3];
    const float clamped = Clamp(sum, lo, hi);
    const float delta = clamped - impulse;
    impulse = clamped;
    const V d = Splat(delta);
    const V nd = Mul(n, d);
    // The fixed world reads as zero from slot 0 and writes to the unread slot 1, so
    // its rows neither branch nor wait on each other.
    deltas[r.writeA] = {MulAdd(nd, invMass[r.a].v, A.v), MulAdd(LoadLanes(r.turnA), d, A.w)};
    deltas[r.writeB] = {Sub(B.v, Mul(nd, invMass[r.b].v)), MulAdd(LoadLanes(r.turnB), d, B.w)};
    return delta;
}

// The same for a row whose B cannot move (its changes stay zero).
inline float SolveOne(ContactSolver::Row& r, float lo, float hi, ContactSolver::Delta* deltas,
                      const ContactSolver::Axes* invMass) {
    const ContactSolver::Delta A = deltas[r.a];
    const V n = LoadLanes(r.normal);
    const V t = MulAdd(n, A.v, Mul(LoadLanes(r.angA), A.w));
    float& impulse = r.angB[3];
    const float sum = impulse + r.angA[3] - Sum(t) * r.normal[3];
    const float clamped = Clamp(sum, lo, hi);
    const float delta = clamped - impulse;
    impulse = clamped;
    const V d = Splat(delta);
    deltas[r.a] = {MulAdd(Mul(n, d), invMass[r.a].v, A.v), MulAdd(LoadLanes(r.turnA), d, A.w)};
    return delta;
}

}  // namespace

void ContactSolver::Iterate(const btContactSolverInfo& info) {
    // Iterations stop once the rows' mean squared change (in (m/s)^2) is under the
    // world's threshold, so a big island does not iterate longer than a small one.
    const float perRow = info.m_leastSquaresResidualThreshold;
    const Axes* invMass = invMass_.data();
    float* patchImpulse = patchImpulse_.data();
    if (info.m_splitImpulse && !pushes_.empty())
        for (int it = 0; it < info.m_numIterations; ++it) {
            float residual = 0.f;
            for (Push& p : pushes_) {
                Row& r = contacts_[size_t(p.row)];
                const float e = SolveRow(r, p.target, p.impulse, 0.f, BT_LARGE_FLOAT, push_.data(), invMass) * r.denom;
                residual += e * e;
            }
            if (residual <= perRow * float(pushes_.size())) break;
        }
    const float tolerance = perRow * float(contacts_.size() + friction_.size() - idleRows_);
    for (int it = 0; it < info.m_numIterations; ++it) {
        float residual = 0.f;
        Delta* deltas = velocity_.data();
        // Each contact's change goes straight into its patch's total, which bounds
        // the patch's friction below.
        for (size_t i = 0; i < oneSidedContacts_; ++i) {
            Row& r = contacts_[i];
            const float delta = SolveOne(r, 0.f, BT_LARGE_FLOAT, deltas, invMass);
            patchImpulse[r.patch] += delta;
            const float e = delta * r.denom;
            residual += e * e;
        }
        for (size_t i = oneSidedContacts_; i < contacts_.size(); ++i) {
            Row& r = contacts_[i];
            const float delta = SolveRow(r, r.angA[3], r.angB[3], 0.f, BT_LARGE_FLOAT, deltas, invMass);
            patchImpulse[r.patch] += delta;
            const float e = delta * r.denom;
            residual += e * e;
        }
        for (const FrictionRun& run : frictionRuns_)
            for (size_t i = run.begin; i < run.end; ++i) {
                // Coulomb's box: each direction up to friction times the normal impulse.
                const float limit = limits_[i].friction * patchImpulse[limits_[i].patch];
                if (limit <= 0.f) continue;
                Row& f = friction_[i];
                const float delta = run.oneSided
                                        ? SolveOne(f, -limit, limit, deltas, invMass)
                                        : SolveRow(f, f.angA[3], f.angB[3], -limit, limit, deltas, invMass);
                const float e = delta * f.denom;
                residual += e * e;
            }
        if (residual <= tolerance) break;
    }
}

btScalar ContactSolver::solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                   int numManifolds, btTypedConstraint**, int numConstraints,
                                   const btContactSolverInfo& info, btIDebugDraw*, btDispatcher*) {
    if (numConstraints > 0) Fatal("a joint reached it; it solves contacts only (use Bullet's solver)");
    if (numBodies == 0) return 0;  // Bullet's closing call, after everything came in one
    const FlushDenormals flush;
    Collect(bodies, numBodies, manifolds, numManifolds, info.m_timeStep);
    MakeRows(info);
    WarmStart();
    Iterate(info);
    Finish(info);
    return 0;
}

void ContactSolver::Collect(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                            int numManifolds, btScalar dt) {
    bodies_.clear();
    invMass_.clear();
    velocity_.clear();
    push_.clear();
    indexed_.clear();
    Body fixed;
    fixed.v = fixed.w = fixed.origin = fixed.angularFactor = Zero();
    fixed.invInertia = {Zero(), Zero(), Zero()};
    for (int slot = 0; slot < kFirstBody; ++slot) {
        bodies_.push_back(fixed);
        invMass_.push_back({Zero()});
        velocity_.push_back({Zero(), Zero()});
        push_.push_back({Zero(), Zero()});
    }
    for (int i = 0; i < numBodies; ++i) {
        btRigidBody* rb = btRigidBody::upcast(bodies[i]);
        if (rb && rb->getInvMass() > 0 && rb->isActive()) AddBody(rb, dt);
    }
    // Only contacts that touch an awake moving body, and neither a trigger's nor
    // one between two things that cannot move, get rows.
    touching_.clear();
    for (int i = 0; i < numManifolds; ++i) {
        btPersistentManifold* m = manifolds[i];
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (m->getNumContacts() == 0 || (o0->getCompanionId() < 0 && o1->getCompanionId() < 0)) continue;
        if (!o0->hasContactResponse() || !o1->hasContactResponse()) continue;
        touching_.push_back(m);
    }
}

// The rows are laid out before they are made. Manifolds against the world or a
// kinematic body first, their rows solved for one body; then those between two
// moving bodies. Within each, the first points of every manifold, then the second
// points, and so on: rows next to each other then move different bodies, so they
// do not wait on each other. Friction follows the same order, kind by kind.
void ContactSolver::MakeRows(const btContactSolverInfo& info) {
    const size_t count = touching_.size();
    patches_.resize(count);
    pairs_.resize(count);
    size_t ranks[2][4] = {}, patchesIn[2] = {};
    for (size_t i = 0; i < count; ++i) {
        materials_.Apply(*touching_[i]);
        const Pair& pair = pairs_[i] = Classify(*touching_[i]);
        const int pass = pair.oneSided ? 0 : 1;
        for (int j = 0; j < pair.count; ++j) ++ranks[pass][pair.points[j]];
        patchesIn[pass] += pair.count > 0;
    }
    size_t rankBegin[2][4], rows = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 0; k < 4; ++k) {
            rankBegin[pass][k] = rows;
            rows += ranks[pass][k];
        }
    oneSidedContacts_ = rankBegin[1][0];
    contacts_.resize(rows);
    points_.resize(rows);
    size_t frictionBegin[3][2], frictionRows = 0;
    frictionRuns_.clear();
    for (int kind = 0; kind < 3; ++kind)
        for (int pass = 0; pass < 2; ++pass) {
            frictionBegin[kind][pass] = frictionRows;
            frictionRuns_.push_back({frictionRows, frictionRows + patchesIn[pass], pass == 0});
            frictionRows += patchesIn[pass];
        }
    friction_.resize(frictionRows);
    limits_.resize(frictionRows);

    pushes_.clear();
    idleRows_ = 0;
    size_t patchSlot[2] = {};
    for (size_t i = 0; i < count; ++i) {
        btPersistentManifold& m = *touching_[i];
        const Pair& pair = pairs_[i];
        Patch& patch = patches_[i];
        patch.count = 0;
        if (pair.count == 0) continue;
        const int pass = pair.oneSided ? 0 : 1;
        for (int j = 0; j < pair.count; ++j) {
            const int k = pair.points[j];
            const size_t row = rankBegin[pass][k]++;
            if (SetContact(row, int(i), pair, m, m.getContactPoint(k), info)) patch.contacts[patch.count++] = int(row);
        }
        const size_t slot = patchSlot[pass]++;
        if (patch.count > 0) MeasurePatch(patch);
        for (int kind = 0; kind < 3; ++kind) {
            const size_t row = frictionBegin[kind][pass] + slot;
            if (patch.count > 0)
                SetFriction(row, patch, int(i), kind);
            else
                ClearFriction(row, int(i));
        }
    }
    // Overlap recovery runs in row order too.
    std::sort(pushes_.begin(), pushes_.end(), [](const Push& x, const Push& y) { return x.row < y.row; });
}

void ContactSolver::Finish(const btContactSolverInfo& info) {
    for (size_t i = 0; i < contacts_.size(); ++i) points_[i]->m_appliedImpulse = contacts_[i].angB[3];
    for (size_t i = kFirstBody; i < bodies_.size(); ++i) {
        const Body& s = bodies_[i];
        if (s.invMass == 0.f) continue;
        s.rb->setLinearVelocity(Store(Add(s.v, velocity_[i].v)));
        s.rb->setAngularVelocity(Store(Add(s.w, velocity_[i].w)));
        const btVector3 pv = Store(push_[i].v), pw = Store(push_[i].w);
        if (info.m_splitImpulse && !(pv.isZero() && pw.isZero())) {
            btTransform moved;
            btTransformUtil::integrateTransform(s.rb->getWorldTransform(), pv, pw * info.m_splitImpulseTurnErp,
                                                info.m_timeStep, moved);
            s.rb->setWorldTransform(moved);
        }
    }
    for (btCollisionObject* o : indexed_) o->setCompanionId(-1);
}

}  // namespace pf
