#include "engine/physics/ContactTracker.h"

#include <algorithm>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/DynamicsWorld.h"
#include "engine/physics/PhysicsTag.h"
#include "engine/physics/Rigidbody.h"

namespace pf {
namespace {

const PhysicsTag* TagOf(const btCollisionObject* o) {
    return static_cast<const PhysicsTag*>(o->getUserPointer());
}

// How near a point counts for starting a pair. A point the solver pushed on has
// touched, even if the step began with a gap (a fast body caught just before impact).
float Closeness(const btManifoldPoint& p) {
    return p.getAppliedImpulse() > 0.f ? 0.f : p.getDistance();
}

}  // namespace

// [SECTION] Pair set ------------------------------------------------------------------

bool ContactTracker::Less(uint64_t a1, uint64_t b1, bool t1, uint64_t a2, uint64_t b2, bool t2) {
    if (a1 != a2) return a1 < a2;
    if (b1 != b2) return b1 < b2;
    return t1 < t2;
}

GameObject* ContactTracker::ReceiverOf(const Collider* c, bool triggerPair) {
    if (triggerPair && c->builtTrigger_) return &c->gameObject();
    return c->body_ ? &c->body_->gameObject() : &c->gameObject();
}

Vec3 ContactTracker::VelocityOf(const Collider* c, bool atStep) {
    const Rigidbody* rb = c->body_;
    if (!rb || !rb->body_) return Vec3(0.f);
    if (rb->appliedKinematic_) return ToVec3(rb->body_->getLinearVelocity());
    return atStep ? rb->stepVelocity_ : rb->velocity();
}

void ContactTracker::AddEntry(Collider* c0, Collider* c1, bool trigger, const btPersistentManifold* m,
                              int point, float distance) {
    if (!c0 || !c1 || c0 == c1) return;
    const uint64_t i0 = c0->instanceId(), i1 = c1->instanceId();
    const bool swapped = i0 > i1;
    entries_.push_back({swapped ? i1 : i0, swapped ? i0 : i1, trigger, swapped ? c1 : c0, swapped ? c0 : c1,
                        m, point, swapped, distance});
}

ContactTracker::Pair* ContactTracker::Find(uint64_t a, uint64_t b, bool trigger) {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), 0,
                               [&](const Pair& p, int) { return Less(p.a, p.b, p.trigger, a, b, trigger); });
    return it != pairs_.end() && it->a == a && it->b == b && it->trigger == trigger ? &*it : nullptr;
}

// Every (collider, collider) touch the world's manifolds hold, in manifold order:
// visit(c0, c1, trigger, manifold, point, distance) until it returns false.
template <class Visit>
void ContactTracker::ForEachTouch(DynamicsWorld& world, Visit&& visit) {
    btDispatcher* dispatcher = world.getDispatcher();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0 || world.IsPredictive(m)) continue;
        const PhysicsTag* t0 = TagOf(m->getBody0());
        const PhysicsTag* t1 = TagOf(m->getBody1());
        if (!t0 || !t1) continue;
        const bool trigger = t0->trigger || t1->trigger;
        if (!t0->compound() && !t1->compound()) {
            float d = Closeness(m->getContactPoint(0));
            for (int k = 1; k < n; ++k) d = std::min(d, Closeness(m->getContactPoint(k)));
            if (!visit(t0->Part(0), t1->Part(0), trigger, m, -1, d)) return;
        } else {
            for (int k = 0; k < n; ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                if (!visit(t0->Part(p.m_index0), t1->Part(p.m_index1), trigger, m, k, Closeness(p))) return;
            }
        }
    }
}

void ContactTracker::Update(DynamicsWorld& world) {
    if (Unchanged(world)) return;
    entries_.clear();
    ForEachTouch(world, [&](Collider* c0, Collider* c1, bool trigger, const btPersistentManifold* m, int point,
                            float distance) {
        AddEntry(c0, c1, trigger, m, point, distance);
        return true;
    });
    order_.resize(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) order_[i] = {entries_[i].a, entries_[i].b, entries_[i].trigger, false};
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& x, const Entry& y) { return Less(x.a, x.b, x.trigger, y.a, y.b, y.trigger); });

    // Walk the new groups and the old pairs together, both sorted by key.
    std::vector<ContactEvent> events;
    std::vector<std::pair<size_t, size_t>> entered;  // entry ranges of new pairs
    next_.clear();
    size_t old = 0;
    for (size_t i = 0; i < entries_.size();) {
        const Entry& e = entries_[i];
        size_t j = i + 1;
        float d = e.distance;
        for (; j < entries_.size() && entries_[j].a == e.a && entries_[j].b == e.b &&
               entries_[j].trigger == e.trigger;
             ++j)
            d = std::min(d, entries_[j].distance);
        for (; old < pairs_.size() &&
               Less(pairs_[old].a, pairs_[old].b, pairs_[old].trigger, e.a, e.b, e.trigger);
             ++old)
            events.push_back(MakeEvent(pairs_[old], false));
        const bool was = old < pairs_.size() && pairs_[old].a == e.a && pairs_[old].b == e.b &&
                         pairs_[old].trigger == e.trigger;
        if (was) {
            next_.push_back(pairs_[old++]);
        } else if (d <= kTouchDistance) {
            next_.push_back({e.a, e.b, e.trigger, e.ca, e.cb, false});
            entered.emplace_back(i, j);
        }
        i = j;
    }
    for (; old < pairs_.size(); ++old) events.push_back(MakeEvent(pairs_[old], false));
    pairs_.swap(next_);
    for (Key& k : order_) k.paired = Find(k.a, k.b, k.trigger) != nullptr;
    orderValid_ = true;

    for (auto [begin, end] : entered) {
        const Entry& e = entries_[begin];
        ContactEvent ev = MakeEvent(Pair{e.a, e.b, e.trigger, e.ca, e.cb, false}, true);
        if (!e.trigger) FillContacts(ev, &entries_[begin], &entries_[begin] + (end - begin));
        events.push_back(std::move(ev));
    }
    if (!events.empty()) Dispatch(events);
}

// Most steps keep every pair and start none: each pair still has its touch and no
// other touch is near enough to start one; the walk in Update would then raise
// nothing and keep the pair set as it is. The manifolds, and so the touches, mostly
// come in the same order step after step, so last step's keys, in that order, and
// which of them are pairs tell it without gathering and sorting anything.
bool ContactTracker::Unchanged(DynamicsWorld& world) {
    if (!orderValid_) return false;
    size_t k = 0;
    bool same = true;
    ForEachTouch(world, [&](Collider* c0, Collider* c1, bool trigger, const btPersistentManifold*, int, float d) {
        if (!c0 || !c1 || c0 == c1) return true;  // as AddEntry skips them
        uint64_t a = c0->instanceId(), b = c1->instanceId();
        if (a > b) std::swap(a, b);
        same = k < order_.size() && order_[k].a == a && order_[k].b == b && order_[k].trigger == trigger &&
               (order_[k].paired || d > kTouchDistance);
        ++k;
        return same;
    });
    return same && k == order_.size();
}

void ContactTracker::Forget(const Collider* c, std::vector<ContactEvent>& out) {
    orderValid_ = false;
    auto gone = std::remove_if(pairs_.begin(), pairs_.end(), [&](const Pair& p) {
        if (p.ca != c && p.cb != c) return false;
        if (p.entered) {
            ContactEvent e = MakeEvent(p, false);
            e.onlySide = p.ca == c ? 1 : 0;
            out.push_back(std::move(e));
        }
        return true;
    });
    pairs_.erase(gone, pairs_.end());
}

// [SECTION] Events --------------------------------------------------------------------

ContactEvent ContactTracker::MakeEvent(const Pair& p, bool enter) const {
    ContactEvent e;
    e.enter = enter;
    e.trigger = p.trigger;
    e.idA = p.a;
    e.idB = p.b;
    Collider* sides[2] = {p.ca, p.cb};
    for (int s = 0; s < 2; ++s) {
        e.collider[s] = sides[s];
        e.body[s] = sides[s]->body_;
        e.receiver[s] = ReceiverOf(sides[s], p.trigger);
    }
    e.relativeVelocity = VelocityOf(p.cb, enter) - VelocityOf(p.ca, enter);
    return e;
}

void ContactTracker::FillContacts(ContactEvent& e, const Entry* begin, const Entry* end) const {
    for (const Entry* it = begin; it != end; ++it) {
        const btPersistentManifold* m = it->manifold;
        const int first = it->point < 0 ? 0 : it->point;
        const int last = it->point < 0 ? m->getNumContacts() : it->point + 1;
        for (int k = first; k < last; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            // Bullet's normal points at body 0; side 0 is body 0 unless swapped.
            Vec3 n = ToVec3(p.m_normalWorldOnB);
            if (it->swapped) n = -n;
            e.contacts.push_back(
                {0.5f * (ToVec3(p.getPositionWorldOnA()) + ToVec3(p.getPositionWorldOnB())), n});
            e.impulse += n * p.getAppliedImpulse();
        }
    }
}

void ContactTracker::Dispatch(std::vector<ContactEvent>& events) {
    for (const ContactEvent& e : events) {
        for (int side = 0; side < 2; ++side) {
            if (e.onlySide >= 0 && side != e.onlySide) continue;
            if (e.enter) {
                // A callback may have ended the pair (deactivated one side) already.
                Pair* p = Find(e.idA, e.idB, e.trigger);
                if (!p) break;
                p->entered = true;
            }
            Deliver(e, side);
        }
    }
}

void ContactTracker::Deliver(const ContactEvent& e, int side) const {
    const int other = 1 - side;
    Collision c;
    if (!e.trigger) {
        const float sign = side == 0 ? 1.f : -1.f;
        c.contacts = e.contacts;
        for (ContactPoint& p : c.contacts) p.normal *= sign;
        c.relativeVelocity = e.relativeVelocity * sign;
        c.impulse = e.impulse * sign;
    }
    // Re-check both sides before every call: a callback may have destroyed either.
    for (size_t i = 0;; ++i) {
        GameObject* g = e.receiver[side].Get();
        if (!g || i >= g->components().size()) return;
        Component* comp = g->components()[i].get();
        if (!comp->isActiveAndEnabled()) continue;
        Collider* otherCollider = e.collider[other].Get();
        if (!otherCollider) return;
        if (e.trigger) {
            if (e.enter)
                comp->OnTriggerEnter(*otherCollider);
            else
                comp->OnTriggerExit(*otherCollider);
        } else {
            c.collider = otherCollider;
            c.rigidbody = e.body[other].Get();
            c.gameObject = e.receiver[other].Get();
            if (e.enter)
                comp->OnCollisionEnter(c);
            else
                comp->OnCollisionExit(c);
        }
    }
}

}  // namespace pf
