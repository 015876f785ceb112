#pragma once
// One stream of game events in the trace's form: each event gets the frame, the game
// time and its name, and goes to the sink (the trace file) and then to every listener.
// The economy's trace and the match's each keep one.

#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

namespace pf {

class EventStream {
  public:
    using Sink = std::function<void(const nlohmann::json&)>;
    void SetSink(Sink sink) { sink_ = std::move(sink); }
    // True while the sink or a listener is set.
    bool enabled() const;
    // Returns a handle for Unlisten.
    int Listen(Sink listener);
    void Unlisten(int handle);
    void Emit(const char* ev, nlohmann::json fields);

  private:
    Sink sink_;
    // Unlisten leaves a hole (an event may be on its way through the list); holes are reused.
    std::vector<Sink> listeners_;
};

}  // namespace pf
