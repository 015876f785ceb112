/*
 * Stamps each event with frame, time and name, then passes it to the sink and the listeners in
 * turn; with nobody set, Emit returns before building anything.
 */
#include "economy/EventStream.h"

#include <cmath>

#include "engine/core/Time.h"

namespace pf {

bool EventStream::enabled() const {
    if (sink_) return true;
    for (const Sink& l : listeners_)
        if (l) return true;
    return false;
}

int EventStream::Listen(Sink listener) {
    for (size_t i = 0; i < listeners_.size(); ++i)
        if (!listeners_[i]) {
            // The freed slot's number is given out again, so a handle must not be used after
            // Unlisten.
            listeners_[i] = std::move(listener);
            return int(i);
        }
    listeners_.push_back(std::move(listener));
    return int(listeners_.size() - 1);
}

void EventStream::Unlisten(int handle) {
    if (handle >= 0 && size_t(handle) < listeners_.size()) listeners_[size_t(handle)] = nullptr;
}

void EventStream::Emit(const char* ev, nlohmann::json fields) {
    if (!enabled()) return;
    nlohmann::json out = {
        {"frame", Time::frameCount}, {"t", std::round(Time::time * 1000.0) / 1000.0}, {"ev", ev}};
    // Copied last, so a field named "t" replaces the stamp.
    for (auto& [k, v] : fields.items()) out[k] = v;
    if (sink_) sink_(out);
    // By index, each listener copied: a listener may emit in answer, or listen anew.
    for (size_t i = 0; i < listeners_.size(); ++i)
        if (Sink l = listeners_[i]) l(out);
}

}  // namespace pf
