#include "match/MatchEvents.h"

#include "engine/core/Time.h"
#include "pieces/PlayerController.h"

namespace pf {
namespace {
MatchEvents::Sink& sink() {
    static MatchEvents::Sink s;
    return s;
}
}  // namespace

void MatchEvents::SetSink(Sink s) { sink() = std::move(s); }
bool MatchEvents::enabled() { return bool(sink()); }

void MatchEvents::Emit(const char* ev, nlohmann::json fields) {
    if (!sink()) return;
    nlohmann::json out = {{"frame", Time::frameCount}, {"t", std::round(Time::time * 1000.0) / 1000.0}, {"ev", ev}};
    for (auto& [k, v] : fields.items()) out[k] = v;
    sink()(out);
}

nlohmann::json MatchEvents::Piece(const PlayerController& p) {
    return {{"id", p.pieceId}, {"level", p.CurrentLevel}, {"king", p.IsKing()}};
}

}  // namespace pf
