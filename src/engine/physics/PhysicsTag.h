#pragma once
// Internal to the physics layer: what a Bullet collision object stands for. Every
// object we put in the Bullet world carries one of these as its user pointer, so
// filters, the solver and queries map Bullet objects back to components.

#include <vector>

namespace pf {

class Rigidbody;
class Collider;

struct PhysicsTag {
    Rigidbody* body = nullptr;     // the rigidbody it belongs to or follows; null when static
    Collider* collider = nullptr;  // for objects made of one collider (static colliders, triggers)
    const std::vector<Collider*>* parts = nullptr;  // a rigidbody's solid colliders by child index
    int layer = 0;
    bool dynamic = false;  // simulated rigidbody (not kinematic)
    bool trigger = false;

    // The collider behind a contact or hit; childIndex is Bullet's compound child index.
    Collider* Part(int childIndex) const {
        if (collider) return collider;
        if (!parts || parts->empty()) return nullptr;
        if (parts->size() == 1 || childIndex < 0 || size_t(childIndex) >= parts->size()) return (*parts)[0];
        return (*parts)[size_t(childIndex)];
    }
    bool compound() const { return !collider && parts && parts->size() > 1; }
};

}  // namespace pf
