/*
 * Keeps one list of rewindable bodies per scene and passes recording and playback commands on to a
 * chosen set of them. Bodies enter the list from Rewindable::Awake, Refresh filters it into a
 * group's members, and the commands go through Each. A command reaches only the members held at
 * the time of the call, so Refresh or Add has to come first.
 */
#include "engine/physics/RewindGroup.h"

#include <algorithm>

namespace pf {

Rewinders& Rewinders::Of(Scene& scene) {
    if (Rewinders* r = scene.GetSystem<Rewinders>()) return *r;
    return scene.AddSystem<Rewinders>();
}

void Rewinders::Add(Rewindable* r) {
    if (!r) return;
    for (const Ref<Rewindable>& have : all_)
        if (have == r) return;
    all_.emplace_back(r);
}

std::vector<Ref<Rewindable>> Rewinders::Live() {
    all_.erase(std::remove_if(all_.begin(), all_.end(), [](const Ref<Rewindable>& r) { return !r; }),
               all_.end());
    // Returned as a copy, so a body that wakes while the caller walks the result cannot invalidate
    // that walk.
    return all_;
}

void RewindGroup::Refresh(Scene& scene) {
    // Members from earlier Add calls go too, and none is told to stop what it was doing.
    members_.clear();
    // A hidden object (a barrier of another island, a spare) has nothing to play back.
    for (const Ref<Rewindable>& r : Rewinders::Of(scene).Live())
        if (r->gameObject().activeInHierarchy()) members_.push_back(r);
}

bool RewindGroup::Add(Rewindable* r) {
    if (!r) return false;
    for (const Ref<Rewindable>& have : members_)
        if (have == r) return false;
    members_.emplace_back(r);
    return true;
}

void RewindGroup::SetKeepVelocity(bool keep) {
    Each([&](Rewindable& r) { r.keepVelocity = keep; });
}
void RewindGroup::SetRecordTime(float seconds) {
    Each([&](Rewindable& r) { r.SetRecordTime(seconds); });
}
void RewindGroup::SetRewindSpeed(float speed) {
    Each([&](Rewindable& r) { r.rewindSpeed = speed; });
}
void RewindGroup::StartRecord() {
    Each([](Rewindable& r) { r.StartRecord(); });
}
void RewindGroup::StopRecord() {
    Each([](Rewindable& r) { r.StopRecord(); });
}
void RewindGroup::ClearSamples() {
    Each([](Rewindable& r) { r.ClearSamples(); });
}
void RewindGroup::StartRewind() {
    Each([](Rewindable& r) { r.StartRewind(); });
}
void RewindGroup::StopRewind() {
    Each([](Rewindable& r) { r.StopRewind(); });
}

// Counted afresh at each call; it can be below members().size(), since dead members stay in the
// vector.
size_t RewindGroup::liveCount() const {
    size_t n = 0;
    Each([&](Rewindable&) { ++n; });
    return n;
}

size_t RewindGroup::bufferBytes() const {
    size_t n = 0;
    Each([&](Rewindable& r) { n += r.bufferBytes(); });
    return n;
}

}  // namespace pf
