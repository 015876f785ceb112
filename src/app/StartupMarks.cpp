/*
 * Keeps named start-up times in one list behind a mutex, so any thread may add a mark while
 * another reads the report.
 */
#include "app/StartupMarks.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace pf::startup {

namespace {
std::mutex g_mutex;
// Set during static initialisation, so began() has a usable time even before Begin() runs.
Clock::time_point g_began = Clock::now();
std::vector<std::pair<std::string, Clock::time_point>> g_marks;
}  // namespace

void Begin() {
    std::lock_guard lock(g_mutex);
    g_began = Clock::now();
    g_marks.clear();
}

Clock::time_point began() {
    std::lock_guard lock(g_mutex);
    return g_began;
}

void Mark(const char* name) {
    // Read before taking the lock, so waiting for another thread does not inflate the mark.
    const Clock::time_point now = Clock::now();
    std::lock_guard lock(g_mutex);
    for (const auto& [n, t] : g_marks)
        if (n == name) return;
    g_marks.emplace_back(name, now);
}

nlohmann::json Report() {
    std::lock_guard lock(g_mutex);
    using Ms = std::chrono::duration<double, std::milli>;
    // steady_clock is CLOCK_MONOTONIC on Linux: the same clock in every process.
    nlohmann::json out = {{"main_clock_ms", Ms(g_began.time_since_epoch()).count()}};
    for (const auto& [n, t] : g_marks) out[n] = Ms(t - g_began).count();
    return out;
}

}  // namespace pf::startup
