#pragma once
// Internal to the physics layer: keeps the set of touching collider pairs from one
// step to the next and raises the enter and exit events (rules in PhysicsWorld.h).

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"

class btPersistentManifold;

namespace pf {

class Collider;
class Rigidbody;
class DynamicsWorld;

// One event for both sides of a pair (or one side, for a pair ended by a removal).
// Contacts, relative velocity and impulse are seen from side 0.
struct ContactEvent {
    bool enter = false;
    bool trigger = false;
    uint64_t idA = 0, idB = 0;
    int onlySide = -1;
    Ref<Collider> collider[2];
    Ref<Rigidbody> body[2];
    Ref<GameObject> receiver[2];
    std::vector<ContactPoint> contacts;
    Vec3 relativeVelocity{0.f};
    Vec3 impulse{0.f};
};

class ContactTracker {
  public:
    // Within this distance (m), or once the solver pushes them apart, two shapes
    // start touching; they stay touching while Bullet keeps any contact point.
    static constexpr float kTouchDistance = 1e-3f;

    // After a step: the new pair set, then the events, raised at once.
    void Update(DynamicsWorld& world);
    // A collider leaves the world: its pairs end; exits for the other sides go to out.
    void Forget(const Collider* c, std::vector<ContactEvent>& out);
    void Dispatch(std::vector<ContactEvent>& events);

  private:
    struct Pair {
        uint64_t a, b;  // instance ids, a < b
        bool trigger;
        Collider* ca;
        Collider* cb;
        bool entered;  // its enter has been raised
    };
    struct Entry {
        uint64_t a, b;
        bool trigger;
        Collider* ca;
        Collider* cb;
        const btPersistentManifold* manifold;
        int point;       // -1: every point of the manifold
        bool swapped;    // ca is the manifold's body 1
        float distance;  // smallest of the points covered
    };

    static GameObject* ReceiverOf(const Collider* c, bool triggerPair);
    static Vec3 VelocityOf(const Collider* c, bool atStep);
    static bool Less(uint64_t a1, uint64_t b1, bool t1, uint64_t a2, uint64_t b2, bool t2);
    void AddEntry(Collider* c0, Collider* c1, bool trigger, const btPersistentManifold* m, int point,
                  float distance);
    Pair* Find(uint64_t a, uint64_t b, bool trigger);
    template <class Visit>
    void ForEachTouch(DynamicsWorld& world, Visit&& visit);
    bool Unchanged(DynamicsWorld& world);
    ContactEvent MakeEvent(const Pair& p, bool enter) const;
    void FillContacts(ContactEvent& e, const Entry* begin, const Entry* end) const;
    void Deliver(const ContactEvent& e, int side) const;

    std::vector<Pair> pairs_;  // sorted by (a, b, trigger)
    std::vector<Pair> next_;
    std::vector<Entry> entries_;
    // Last step's entry keys in manifold order, each with whether it is a pair.
    struct Key {
        uint64_t a, b;
        bool trigger, paired;
    };
    std::vector<Key> order_;
    bool orderValid_ = false;  // order_ holds last step's keys and pairs_ is unchanged since
};

}  // namespace pf
