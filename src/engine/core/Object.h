#pragma once
// Base of everything a Ref can point at. Each live object owns one slot of a
// process-wide table; destroying it bumps the slot's generation, so stale handles
// fail their lookup instead of dangling.

#include <cstdint>
#include <vector>

namespace pf {

struct ObjectHandle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live object
    bool operator==(const ObjectHandle&) const = default;
};

class Object;

namespace detail {
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
// The table's slots, once the first Object has made the table. Lookup runs on
// every Ref access, so it reads them inline.
inline const std::vector<ObjectSlot>* g_objectSlots = nullptr;
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectHandle handle() const { return handle_; }
    // Unique for the life of the process; handy for traces and sorting.
    uint64_t instanceId() const { return (uint64_t(handle_.generation) << 32) | handle_.index; }

    // Null when the handle's object is gone.
    static Object* Lookup(ObjectHandle h) {
        const std::vector<detail::ObjectSlot>* slots = detail::g_objectSlots;
        if (!slots || h.generation == 0 || h.index >= slots->size()) return nullptr;
        const detail::ObjectSlot& s = (*slots)[h.index];
        return s.generation == h.generation ? s.object : nullptr;
    }

private:
    ObjectHandle handle_;
};

}  // namespace pf
