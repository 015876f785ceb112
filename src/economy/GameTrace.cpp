/*
 * Forwards each static call to one event stream shared by the whole program, created on first use,
 * so a sink may be set before anything else has touched it.
 */
#include "economy/GameTrace.h"

#include "economy/EventStream.h"

namespace pf {
namespace {
EventStream& stream() {
    static EventStream s;
    return s;
}
}  // namespace

void GameTrace::SetSink(Sink s) { stream().SetSink(std::move(s)); }
bool GameTrace::enabled() { return stream().enabled(); }
int GameTrace::Listen(Sink listener) { return stream().Listen(std::move(listener)); }
void GameTrace::Unlisten(int handle) { stream().Unlisten(handle); }
void GameTrace::Emit(const char* ev, nlohmann::json fields) { stream().Emit(ev, std::move(fields)); }

}  // namespace pf
