// The match on screen at 540x960, uncapped, with the aim bot playing:
//   BM_MatchFrameRate      frames presented per second, in-process, both qualities;
//   BM_ProcessFirstFrame   the program from its start to its first presented frame;
//   BM_ProcessPeakMemory   peak resident memory and fps of a windowed run over several rounds;
//   BM_WindowedGameSceneReload  a reload of the game scene drawn, against its first build;
//   BM_MatchFrameRateWithFragments  the match drawn with 40 fragments flying in slow motion.
// Without a display it re-runs itself under tools/xvfb-run.sh (software GL), as the
// goals are set for: 120 fps, first frame within 300 ms, peak RSS under 150 MB.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../match/FragmentStorm.h"
#include "app/Bot.h"
#include "app/GameLooks.h"
#include "app/GameScene.h"
#include "app/LevelRunner.h"
#include "app/LevelScene.h"
#include "app/MatchRunner.h"
#include "economy/SaveKeys.h"
#include "engine/content/ContentDir.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderError.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "support/UnderXvfb.h"
#include "view/MatchView.h"

namespace pf {
namespace {

// Fresh game state, scratch saved settings and an uncapped window: what every
// in-process benchmark here starts from. Null (the benchmark skipped) when either fails.
struct WindowBench {
    char dir[32] = "/tmp/pawnfall-bench-view-XXXXXX";
    std::unique_ptr<Window> window;

    bool Open(benchmark::State& state, RenderQuality quality = RenderQuality::Normal) {
        Time::Reset();
        ResetGlobals();
        Random::InitState(7);
        if (!mkdtemp(dir) || !PlayerPrefs::Open(dir)) {
            state.SkipWithError("no scratch settings");
            return false;
        }
        WindowSettings ws;
        ws.uncapped = true;
        ws.quality = quality;
        try {
            window = std::make_unique<Window>(ws);
        } catch (const RenderError& e) {
            state.SkipWithError(e.what());
            return false;
        }
        return true;
    }
    ~WindowBench() {
        window.reset();
        PlayerPrefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_MatchFrameRate(benchmark::State& state) {
    WindowBench bench;
    if (!bench.Open(state, state.range(0) ? RenderQuality::Low : RenderQuality::Normal)) return;
    std::unique_ptr<Window>& window = bench.window;
    {
        ContentDir dir(PAWNFALL_CONTENT_DIR);
        GameContent content = GameContent::Load(dir);
        Scene scene;
        MatchScene match = BuildMatchScene(scene, content);
        Renderer& renderer = scene.AddSystem<Renderer>(scene, *window);
        MatchView::Install(scene, renderer);
        RunnerOptions ro;
        ro.matches = std::numeric_limits<int>::max();
        MatchRunner runner(match, ro);
        Bot bot(match, BotKind::Aim);
        runner.Begin();
        auto frame = [&] {
            window->PollEvents();
            bot.BeforeFrame();
            scene.Frame(1.f / 60);
            runner.AfterFrame();
            renderer.Render();
            window->Present();
        };
        for (int i = 0; i < 150; ++i) frame();  // past the spawn, into the first turns
        for (auto _ : state) frame();
        glFinish();
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["draws"] = renderer.stats().drawCalls;
        state.counters["tris"] = double(renderer.stats().triangles);
    }
    state.SetLabel(state.range(0) ? "low quality" : "normal quality");
}
BENCHMARK(BM_MatchFrameRate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

// The match drawn with 40 fragments of a broken piece flying in slow motion (/1)
// against the same resting match drawn plain (/0): the fragments' cost in frames a
// second, their looks, flight and slow motion together. Goal: within 1.2x.
void BM_MatchFrameRateWithFragments(benchmark::State& state) {
    const bool storm = state.range(0) != 0;
    WindowBench bench;
    if (!bench.Open(state)) return;
    std::unique_ptr<Window>& window = bench.window;
    {
        ContentDir dir(PAWNFALL_CONTENT_DIR);
        GameContent content = GameContent::Load(dir);
        Scene scene;
        MatchScene match = BuildMatchScene(scene, content);
        Renderer& renderer = scene.AddSystem<Renderer>(scene, *window);
        MatchView::Install(scene, renderer);
        RunnerOptions ro;
        ro.matches = std::numeric_limits<int>::max();
        MatchRunner runner(match, ro);
        runner.Begin();
        bench::RunFragmentFrames(
            state, match, storm,
            [&] {
                window->PollEvents();
                scene.Frame(1.f / 60);
                runner.AfterFrame();
            },
            [&] {
                renderer.Render();
                window->Present();
            });
        glFinish();
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["draws"] = renderer.stats().drawCalls;
    }
}
BENCHMARK(BM_MatchFrameRateWithFragments)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(4.0);

// A reload of the game scene in the window against the first build of it, both with the
// first frame drawn: everything destroyed, the home, the match, the level's chain and
// their art built again. The renderer (its shaders) comes first and stays, as it does
// through a player's reloads. Goal: a reload at most 1.2x the first build.
void BM_WindowedGameSceneReload(benchmark::State& state) {
    WindowBench bench;
    if (!bench.Open(state)) return;
    std::unique_ptr<Window>& window = bench.window;
    save::CurrentLevel.Set(9);  // three islands with barriers behind the home
    save::isHomeTuteOne.Set(2);
    {
        ContentDir dir(PAWNFALL_CONTENT_DIR);
        GameContent content = GameContent::Load(dir);
        Scene scene;
        Renderer& renderer = scene.AddSystem<Renderer>(scene, *window);
        LevelRunnerOptions o;
        o.bot = BotKind::None;
        o.homeBot = false;
        o.pressPlay = false;
        o.levels = 1 << 30;
        o.onSceneBuilt = [&renderer](LevelScene& l, Scene& s) { DressGameScene(l, s, renderer); };
        LevelRunner runner(scene, content, o);
        auto frame = [&] {
            window->PollEvents();
            runner.BeforeFrame();
            scene.Frame(1.f / 60);
            runner.AfterFrame();
            renderer.Render();
            window->Present();
            glFinish();
        };
        using Clock = std::chrono::steady_clock;
        const auto t0 = Clock::now();
        runner.Begin();
        frame();
        const double first = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        for (int i = 0; i < 30; ++i) frame();
        double reloads = 0;
        for (auto _ : state) {
            const auto r0 = Clock::now();
            runner.scenes().LoadScene(kGameSceneIndex);
            runner.scenes().Update();
            frame();
            reloads += std::chrono::duration<double, std::milli>(Clock::now() - r0).count();
            state.PauseTiming();
            for (int i = 0; i < 5; ++i) frame();
            state.ResumeTiming();
        }
        const double reload = reloads / double(state.iterations());
        state.counters["first_build_ms"] = first;
        state.counters["reload_ms"] = reload;
        state.counters["reload_over_first"] = first > 0 ? reload / first : 0;
    }
}
BENCHMARK(BM_WindowedGameSceneReload)->Unit(benchmark::kMillisecond)->Iterations(20);

// Runs the program and returns its JSON summary (the last line it prints).
nlohmann::json RunProgram(const std::string& args) {
    const std::string cmd = std::string("'") + PAWNFALL_BINARY + "' " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {};
    std::string out, last;
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    for (size_t start = 0; start < out.size();) {
        size_t end = out.find('\n', start);
        std::string line = out.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty()) last = line;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    try {
        return nlohmann::json::parse(last);
    } catch (...) {
        return {};
    }
}

void BM_ProcessFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        nlohmann::json s = RunProgram("--match --seed 1 --frames 1 --uncapped");
        if (!s.contains("first_frame_ms")) {
            state.SkipWithError("the program gave no summary");
            return;
        }
        state.SetIterationTime(s["first_frame_ms"].get<double>() / 1000.0);
    }
}
BENCHMARK(BM_ProcessFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ProcessPeakMemory(benchmark::State& state) {
    nlohmann::json s;
    // 3,600 frames take in several rounds with their ends, the costliest frames (the
    // result dim, the banner, the confetti) and the later rounds' extra pieces.
    for (auto _ : state) s = RunProgram("--match --seed 7 --bot aim --matches 1000 --frames 3600 --uncapped");
    if (!s.contains("peak_rss_mb")) {
        state.SkipWithError("the program gave no summary");
        return;
    }
    state.counters["peak_rss_mb"] = s["peak_rss_mb"].get<double>();
    state.counters["fps"] = s["fps"].get<double>();
    state.counters["rounds"] = s["rounds"].get<double>();
}
BENCHMARK(BM_ProcessPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pf

int main(int argc, char** argv) {
    return pf::bench::RunWindowedBenchmarks(argc, argv);
}
