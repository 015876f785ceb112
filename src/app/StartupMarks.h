#pragma once
// Moments of the program's start, for the start-up benchmark and the windowed summary:
// Mark("content") when the content is loaded, and so on; Report() gives each moment in
// milliseconds after main() began, and main()'s own moment on the system's monotonic
// clock, so a launcher can add the time before main() (loading the program and its
// libraries) to what it measures.

#include <chrono>
#include <nlohmann/json.hpp>

namespace pf::startup {

using Clock = std::chrono::steady_clock;

// Called first thing in main().
void Begin();
Clock::time_point began();
// The first mark of a name counts; later ones are ignored (a reload is no start).
void Mark(const char* name);
// {"main_clock_ms": ..., "content": ms, ...}
nlohmann::json Report();

}  // namespace pf::startup
