#pragma once
// The game-event trace of the layers under the match (the economy's coin payments),
// in the same form as MatchEvents: one JSON object per event with the frame, the game
// time and the event name, handed to a sink. The program gives both the same sink, so
// they make one trace in event order. Names and fields are read by tooling.

#include <functional>
#include <nlohmann/json.hpp>

namespace pf {

class GameTrace {
  public:
    using Sink = std::function<void(const nlohmann::json&)>;
    static void SetSink(Sink sink);
    // True while the sink or a listener is set.
    static bool enabled();
    // Listeners hear every event after the sink (see MatchEvents).
    static int Listen(Sink listener);
    static void Unlisten(int handle);
    // Adds "frame", "t" and "ev" to the fields and hands the object to the sink.
    static void Emit(const char* ev, nlohmann::json fields = nlohmann::json::object());
};

}  // namespace pf
