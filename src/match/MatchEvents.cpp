/*
 * Forwards each call to one EventStream shared by the whole program, so the sink, the listeners
 * and the emitters meet in the same state.
 */
#include "match/MatchEvents.h"

#include "economy/EventStream.h"
#include "pieces/PlayerController.h"

namespace pf {
namespace {
EventStream& stream() {
    // Built on the first call, so a listener registered during static initialisation still finds a
    // live stream.
    static EventStream s;
    return s;
}
}  // namespace

void MatchEvents::SetSink(Sink s) { stream().SetSink(std::move(s)); }
bool MatchEvents::enabled() { return stream().enabled(); }
int MatchEvents::Listen(Sink listener) { return stream().Listen(std::move(listener)); }
void MatchEvents::Unlisten(int handle) { stream().Unlisten(handle); }
void MatchEvents::Emit(const char* ev, nlohmann::json fields) { stream().Emit(ev, std::move(fields)); }

nlohmann::json MatchEvents::Piece(const PlayerController& p) {
    return {{"id", p.pieceId}, {"level", p.CurrentLevel}, {"king", p.IsKing()}};
}

}  // namespace pf
