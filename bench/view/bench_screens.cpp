// The screens' costs under Xvfb (software GL):
//   BM_BareFirstFrame      a bare SDL2 + GL program from main() to its first frame: the yardstick;
//   BM_HomeFirstFrame      the game from main() to the first frame that shows the home screen
//                          (the loader and the game scene's load included); goal: at most 1.2x
//                          the yardstick measured in the same run;
//   BM_HomeFrameRate, BM_LevelFrameRate, BM_MatchFrameRate
//                          frames per second at home, through whole levels (the HUD, the turn
//                          banner, the popups) and in the bare match scene as before the screens;
//   BM_UiCpuPerFrame       the UI's own CPU time per frame (layout, the draw list, a hit test)
//                          on the home screen and on the gameplay screen under a popup; goal:
//                          at most 0.3 ms.
// Without a display it re-runs itself under tools/xvfb-run.sh.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
#include "ui/Icons.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"

namespace pf {
namespace {

nlohmann::json Run(const std::string& cmd) {
    FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r");
    if (!p) return {};
    std::string last;
    char buf[8192];
    while (fgets(buf, sizeof buf, p))
        if (buf[0] == '{') last = buf;
    pclose(p);
    try {
        return nlohmann::json::parse(last);
    } catch (...) {
        return {};
    }
}

// A data folder past the first level, so the game opens on the home screen.
std::string HomeFolder() {
    char tmpl[] = "/tmp/pawnfall-bench-screens-XXXXXX";
    if (!mkdtemp(tmpl)) return {};
    std::string dir = tmpl;
    std::system(("sqlite3 '" + dir +
                 "/prefs.db' \"CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT "
                 "NULL, value); INSERT INTO prefs VALUES ('CurrentLevel', 1, 2); INSERT INTO prefs VALUES "
                 "('isHomeTuteOne', 1, 2);\"")
                    .c_str());
    return dir;
}

double g_bare = 0;

void BM_BareFirstFrame(benchmark::State& state) {
    double sum = 0;
    for (auto _ : state) {
        nlohmann::json s = Run(std::string("'") + PAWNFALL_BARE + "'");
        if (!s.contains("first_frame_ms")) {
            state.SkipWithError("the bare program did not run");
            return;
        }
        const double ms = s["first_frame_ms"];
        sum += ms;
        state.SetIterationTime(ms / 1000.0);
    }
    g_bare = sum / double(state.iterations());
}
BENCHMARK(BM_BareFirstFrame)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_HomeFirstFrame(benchmark::State& state) {
    double sum = 0;
    for (auto _ : state) {
        const std::string dir = HomeFolder();
        nlohmann::json s =
            Run(std::string("'") + PAWNFALL_BINARY + "' --frames 30 --uncapped --data-dir '" + dir + "'");
        std::filesystem::remove_all(dir);
        if (!s.contains("home_frame_ms") || s["home_frame_ms"].get<double>() < 0) {
            state.SkipWithError("the game did not show its home");
            return;
        }
        const double ms = s["home_frame_ms"];
        sum += ms;
        state.SetIterationTime(ms / 1000.0);
    }
    const double mean = sum / double(state.iterations());
    state.counters["home_ms"] = mean;
    if (g_bare > 0) state.counters["x_bare"] = mean / g_bare;
}
BENCHMARK(BM_HomeFirstFrame)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

void Fps(benchmark::State& state, const std::string& args, bool home) {
    nlohmann::json s;
    for (auto _ : state) {
        const std::string dir = HomeFolder();
        s = Run(std::string("'") + PAWNFALL_BINARY + "' --uncapped --fixed-step --seed 3 --data-dir '" + dir +
                "' " + args);
        std::filesystem::remove_all(dir);
    }
    if (!s.contains("fps")) {
        state.SkipWithError("the game gave no summary");
        return;
    }
    (void)home;
    state.counters["fps"] = s["fps"].get<double>();
}

void BM_HomeFrameRate(benchmark::State& state) {
    Fps(state, "--frames 900", true);
}
BENCHMARK(BM_HomeFrameRate)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_LevelFrameRate(benchmark::State& state) {
    Fps(state, "--bot aim --levels 2 --screen-shot-when loss --frames 6000", false);
}
BENCHMARK(BM_LevelFrameRate)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_MatchFrameRate(benchmark::State& state) {
    Fps(state, "--match --bot aim --matches 1000 --frames 3000", false);
}
BENCHMARK(BM_MatchFrameRate)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
        save::CurrentLevel.Set(5);
        save::isHomeTuteOne.Set(2);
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
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !std::getenv("PAWNFALL_UNDER_XVFB")) {
        setenv("PAWNFALL_UNDER_XVFB", "1", 1);
        std::string script = std::string(PAWNFALL_SOURCE_DIR) + "/tools/xvfb-run.sh";
        std::vector<char*> args{script.data()};
        for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        execv(script.c_str(), args.data());
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
