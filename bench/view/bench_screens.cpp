// The screens' costs under Xvfb (software GL):
//   BM_StartUp             the bare SDL2 + GL program (the yardstick) and the game, run in turn
//                          several times on one X server, each counted from the moment it is
//                          started: the bare program to its first frame, the game to its first
//                          frame (the loader's) and to its home screen's first frame (the
//                          loader fading out over it); the medians and their ratios to the
//                          bare one (goal for the home: at most 1.2x), and where the game's
//                          start goes (the median moment of each step, from main());
//   BM_FrameRates          frames per second at home, through whole levels (the HUD, the turn
//                          banner, the popups) and in the bare match scene as before the screens,
//                          run in turn three times each: the medians and the first two's ratios
//                          to the match's (goal: at least 1);
//   BM_UiCpuPerFrame       the UI's own CPU time per frame (layout, the draw list, a hit test)
//                          on the home screen and on the gameplay screen under a popup; goal:
//                          at most 0.3 ms.
// Without a display it re-runs itself under tools/xvfb-run.sh.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/LevelRunner.h"
#include "economy/SaveKeys.h"
#include "engine/content/ContentDir.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Font.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"
#include "match/Globals.h"
#include "support/UnderXvfb.h"
#include "ui/Icons.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"

namespace pf {
namespace {

using Clock = std::chrono::steady_clock;

double NowMs() {
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

// Runs a command; its last JSON line, with "spawn_clock_ms" added: when it was started.
nlohmann::json Run(const std::string& cmd) {
    const double spawn = NowMs();
    FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r");
    if (!p) return {};
    std::string last;
    char buf[8192];
    while (fgets(buf, sizeof buf, p))
        if (buf[0] == '{') last = buf;
    pclose(p);
    try {
        nlohmann::json j = nlohmann::json::parse(last);
        j["spawn_clock_ms"] = spawn;
        return j;
    } catch (...) {
        return {};
    }
}

double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A data folder past the first-run tutorial, the first level and the home board's
// tutorial (shown once, over a dim), so the game opens on the home screen as it usually is.
std::string HomeFolder() {
    char tmpl[] = "/tmp/pawnfall-bench-screens-XXXXXX";
    if (!mkdtemp(tmpl)) return {};
    std::string dir = tmpl;
    std::system(
        ("sqlite3 '" + dir +
         "/prefs.db' \"CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT "
         "NULL, value); INSERT INTO prefs VALUES ('TComplete', 1, 1); INSERT INTO prefs VALUES "
         "('CurrentLevel', 1, 2); INSERT INTO prefs VALUES ('isHomeTuteOne', 1, 2); INSERT INTO prefs VALUES "
         "('isHomeTuteOnemerge', 1, 4);\"")
            .c_str());
    return dir;
}

// From the process's start (the launcher's clock) to a moment the program counts from its main().
double FromSpawn(double mainClock, double sinceMain, const nlohmann::json& run) {
    return mainClock + sinceMain - run["spawn_clock_ms"].get<double>();
}

void BM_StartUp(benchmark::State& state) {
    const int runs = int(state.range(0));
    std::vector<double> bare, loader, home;
    std::map<std::string, std::vector<double>> steps;
    for (auto _ : state) {
        for (int i = 0; i < runs; ++i) {
            nlohmann::json b = Run(std::string("'") + PAWNFALL_BARE + "'");
            const std::string dir = HomeFolder();
            nlohmann::json g =
                Run(std::string("'") + PAWNFALL_BINARY + "' --frames 40 --uncapped --data-dir '" + dir + "'");
            std::filesystem::remove_all(dir);
            if (!b.contains("main_clock_ms")) {
                state.SkipWithError("the bare program did not run");
                return;
            }
            if (!g.contains("startup") || g["home_frame_ms"].get<double>() < 0) {
                state.SkipWithError("the game did not show its home");
                return;
            }
            const nlohmann::json& marks = g["startup"];
            const double gameMain = marks["main_clock_ms"].get<double>();
            bare.push_back(FromSpawn(b["main_clock_ms"].get<double>(), b["first_frame_ms"].get<double>(), b));
            loader.push_back(FromSpawn(gameMain, g["first_frame_ms"].get<double>(), g));
            home.push_back(FromSpawn(gameMain, g["home_frame_ms"].get<double>(), g));
            for (auto it = marks.begin(); it != marks.end(); ++it)
                if (it.key() != "main_clock_ms") steps[it.key()].push_back(it.value().get<double>());
            steps["main"].push_back(FromSpawn(gameMain, 0, g));
        }
        state.SetIterationTime(Median(home) / 1000.0);
    }
    const double b = Median(bare), l = Median(loader), h = Median(home);
    state.counters["bare_ms"] = b;
    state.counters["loader_ms"] = l;
    state.counters["home_ms"] = h;
    state.counters["loader_x_bare"] = l / b;
    state.counters["home_x_bare"] = h / b;
    std::vector<std::pair<double, std::string>> order;
    for (const auto& [name, v] : steps) order.push_back({Median(v), name});
    std::sort(order.begin(), order.end());
    std::string label = "from main():";
    for (const auto& [ms, name] : order) label += " " + name + " " + std::to_string(int(std::lround(ms)));
    state.SetLabel(label);
}
BENCHMARK(BM_StartUp)->Arg(9)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Frames per second of one windowed run.
double Fps(const std::string& args) {
    const std::string dir = HomeFolder();
    nlohmann::json s = Run(std::string("'") + PAWNFALL_BINARY +
                           "' --uncapped --fixed-step --seed 3 --data-dir '" + dir + "' " + args);
    std::filesystem::remove_all(dir);
    return s.contains("fps") ? s["fps"].get<double>() : -1;
}

// The home screen, whole levels (the HUD, the turn banner, the next-round and level-end
// popups over the match) and the bare match scene, run in turn, three times each.
void BM_FrameRates(benchmark::State& state) {
    std::vector<double> home, level, match;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            home.push_back(Fps("--frames 900"));
            level.push_back(Fps("--bot aim --levels 2 --screen-shot-when loss --frames 6000"));
            match.push_back(Fps("--match --bot aim --matches 1000 --frames 3000"));
            if (home.back() < 0 || level.back() < 0 || match.back() < 0) {
                state.SkipWithError("the game gave no summary");
                return;
            }
        }
    }
    const double h = Median(home), l = Median(level), m = Median(match);
    state.counters["home_fps"] = h;
    state.counters["level_fps"] = l;
    state.counters["match_fps"] = m;
    state.counters["home_x_match"] = h / m;
    state.counters["level_x_match"] = l / m;
}
BENCHMARK(BM_FrameRates)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// In process, headless: the whole screens tree laid out and turned into geometry, and one
// press hit-tested, as every drawn frame does.
void BM_UiCpuPerFrame(benchmark::State& state) {
    Time::Reset();
    ResetGlobals();
    Random::InitState(3);
    char tmpl[] = "/tmp/pawnfall-bench-ui-XXXXXX";
    if (!mkdtemp(tmpl) || !PlayerPrefs::Open(tmpl)) {
        state.SkipWithError("no scratch settings");
        return;
    }
    Screen::width = 540;
    Screen::height = 960;
    icons::Register();
    {
        // Past the tutorials: the game opens on the home screen.
        save::TComplete.Set(1);
        save::CurrentLevel.Set(5);
        save::isHomeTuteOne.Set(2);
        save::isHomeTuteOnemerge.Set(4);
        ContentDir dir(PAWNFALL_CONTENT_DIR);
        GameContent content = GameContent::Load(dir);
        Scene scene;
        LevelRunnerOptions o;
        o.bot = BotKind::None;
        o.homeBot = false;
        o.screenBot = false;
        LevelRunner runner(scene, content, o);
        runner.Begin();
        for (int i = 0; i < 90; ++i) {
            runner.BeforeFrame();
            scene.Frame(1.f / 60);
            runner.AfterFrame();
        }
        if (!runner.current() || !runner.current()->home.screens) {
            state.SkipWithError("the game did not open on its home screen");
            return;
        }
        ScreenManager& sm = *runner.current()->home.screens;
        if (state.range(0) == 1) {
            sm.TurnOffStartScreen();
            sm.GamePlayScreenOnAnimation();
            sm.OnNextRoundClicked();
            for (int i = 0; i < 60; ++i) scene.Frame(1.f / 60);
        }
        ui::UiSystem& ui = ui::UiSystem::Of(scene);
        const Font* font = ui.font();
        ui::UiDrawList list;
        list.font = font;
        size_t quads = 0;
        for (auto _ : state) {
            list.Clear();
            ui.BuildDrawList(list, {540.f, 960.f});
            benchmark::DoNotOptimize(ui.ButtonAt({270.f, 300.f}));
            quads = list.quadCount();
        }
        state.counters["quads"] = double(quads);
    }
    PlayerPrefs::Close();
    std::filesystem::remove_all(tmpl);
    state.SetLabel(state.range(0) ? "gameplay screen under the next-round popup" : "home screen");
}
BENCHMARK(BM_UiCpuPerFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pf

int main(int argc, char** argv) {
    return pf::bench::RunWindowedBenchmarks(argc, argv);
}
