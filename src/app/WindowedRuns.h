#pragma once
// The program's runs in a window: the direct match entry, the home board alone, and
// the whole game (the loader, the home, play, the walk, the rounds, the level's end and
// the reload, level after level). Each returns the exit status and fills the summary.

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace pf {

class AdsSetup;

struct GameContent;
struct Options;
class WindowOpening;

struct WindowedRun {
    const Options& options;
    const GameContent& content;
    uint64_t seed;
    std::chrono::steady_clock::time_point processStart;
    WindowOpening* opening = nullptr;  // the window started early; null: opened here
    AdsSetup* ads = nullptr;           // the game's ad services, started with its scene
};

int RunWindowedMatch(const WindowedRun& run, nlohmann::json& summary);
int RunWindowedHome(const WindowedRun& run, nlohmann::json& summary);
int RunWindowedGame(const WindowedRun& run, nlohmann::json& summary);

}  // namespace pf
