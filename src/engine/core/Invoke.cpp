/*
 * Holds delayed actions in one flat list and runs those whose time has come. Cancelling only sets
 * a flag, which lets actions cancel or schedule others during Run; flagged entries are erased when
 * the pass ends. The order number is unique, so it finds an entry again after the list has moved.
 */
#include "engine/core/Invoke.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace pf {

void InvokeRunner::Schedule(Component* owner, const std::string& name, float delay, float repeatRate,
                            std::function<void()> action) {
    // A negative delay counts as 0. Scheduling a name twice makes two entries, and Cancel hits
    // both.
    entries_.push_back({owner, name, Time::time + std::max(0.f, delay), repeatRate, std::move(action),
                        nextOrder_++});
}

void InvokeRunner::Cancel(Component* owner, const std::string& name) {
    for (auto& e : entries_)
        if (e.owner == owner && e.name == name) e.cancelled = true;
}

void InvokeRunner::CancelAll(Component* owner) {
    for (auto& e : entries_)
        if (e.owner == owner) e.cancelled = true;
}

bool InvokeRunner::IsPending(const Component* owner, const std::string& name) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](auto& e) { return !e.cancelled && e.owner == owner && e.name == name; });
}

bool InvokeRunner::IsPending(const Component* owner) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](auto& e) { return !e.cancelled && e.owner == owner; });
}

void InvokeRunner::Run() {
    // An action that calls Run again gets no nested pass.
    if (running_) return;
    running_ = true;
    // Pick the due entries first: actions may schedule or cancel others.
    std::vector<std::pair<double, uint64_t>> due;
    for (auto& e : entries_)
        if (!e.cancelled && e.due <= Time::time + 1e-9) due.emplace_back(e.due, e.order);
    // Pairs compare by due time, then order, so ties run as scheduled.
    std::sort(due.begin(), due.end());
    for (auto [when, order] : due) {
        // Captured by copy: clang 14 cannot capture a structured binding by reference.
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [order = order](auto& e) { return e.order == order; });
        if (it == entries_.end() || it->cancelled) continue;
        // Copied because the action may schedule another, and growing the list would move the
        // function while it runs.
        std::function<void()> action = it->action;
        if (it->repeatRate > 0) {
            // Counts from the due time, not from now, so late frames cause no drift: due 2.0 at
            // rate 1, run at 2.3, is next due at 3.0.
            it->due += it->repeatRate;
        } else {
            it->cancelled = true;
        }
        action();
    }
    std::erase_if(entries_, [](auto& e) { return e.cancelled; });
    running_ = false;
}

}  // namespace pf
