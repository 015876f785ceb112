#include "engine/core/Object.h"

namespace pf {
namespace {

using Slot = detail::ObjectSlot;

// The game runs on one thread, so the table needs no locking.
struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty so a zero handle never resolves
    std::vector<uint32_t> free;
    Table() { detail::g_objectSlots = &slots; }
    ~Table() { detail::g_objectSlots = nullptr; }
};

Table& table() {
    static Table t;
    return t;
}

}  // namespace

Object::Object() {
    Table& t = table();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = uint32_t(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[index].object = this;
    handle_ = {index, t.slots[index].generation};
}

Object::~Object() {
    Table& t = table();
    Slot& s = t.slots[handle_.index];
    s.object = nullptr;
    if (++s.generation == 0) s.generation = 1;
    t.free.push_back(handle_.index);
}

}  // namespace pf
