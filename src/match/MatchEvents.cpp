#include "match/MatchEvents.h"

#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "pieces/PlayerController.h"

namespace pf {
namespace {
MatchEvents::Sink& sink() {
    static MatchEvents::Sink s;
    return s;
}
// Unlisten leaves a hole (an event may be on its way through the list); holes are reused.
std::vector<MatchEvents::Sink>& listeners() {
    static std::vector<MatchEvents::Sink> l;
    return l;
}
}  // namespace

void MatchEvents::SetSink(Sink s) {
    sink() = std::move(s);
}
bool MatchEvents::enabled() {
    if (sink()) return true;
    for (const Sink& l : listeners())
        if (l) return true;
    return false;
}

int MatchEvents::Listen(Sink listener) {
    std::vector<Sink>& l = listeners();
    for (size_t i = 0; i < l.size(); ++i)
        if (!l[i]) {
            l[i] = std::move(listener);
            return int(i);
        }
    l.push_back(std::move(listener));
    return int(l.size() - 1);
}

void MatchEvents::Unlisten(int handle) {
    std::vector<Sink>& l = listeners();
    if (handle >= 0 && size_t(handle) < l.size()) l[size_t(handle)] = nullptr;
}

void MatchEvents::Emit(const char* ev, nlohmann::json fields) {
    if (!enabled()) return;
    nlohmann::json out = {
        {"frame", Time::frameCount}, {"t", std::round(Time::time * 1000.0) / 1000.0}, {"ev", ev}};
    for (auto& [k, v] : fields.items()) out[k] = v;
    if (sink()) sink()(out);
    // By index: a listener may emit in answer, or listen anew.
    for (size_t i = 0; i < listeners().size(); ++i)
        if (Sink l = listeners()[i]) l(out);
}

nlohmann::json MatchEvents::Piece(const PlayerController& p) {
    return {{"id", p.pieceId}, {"level", p.CurrentLevel}, {"king", p.IsKing()}};
}

}  // namespace pf
