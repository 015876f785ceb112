#pragma once
// The game-event trace: one JSON object per event with the frame, the game time and
// the event name, handed to a sink (the program writes them one per line). The
// names and fields are read by tooling; keep them stable.
//
// Subsystems that follow the match (sound) listen to the same stream beside the sink:
//   int handle = MatchEvents::Listen([](const nlohmann::json& e) { ... });
//   MatchEvents::Unlisten(handle);
// The sink hears each event first, so what a listener emits in answer comes after it.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace pf {

class PlayerController;

class MatchEvents {
  public:
    using Sink = std::function<void(const nlohmann::json&)>;
    static void SetSink(Sink sink);
    // True while the sink or a listener is set: building an event is worth it.
    static bool enabled();
    static int Listen(Sink listener);
    static void Unlisten(int handle);
    // Adds "frame", "t" and "ev" to the fields and hands the object to the sink.
    static void Emit(const char* ev, nlohmann::json fields = nlohmann::json::object());
    // {"id", "level", "king"} of a piece.
    static nlohmann::json Piece(const PlayerController& piece);
};

}  // namespace pf
