// A whole round simulated headless at 60 frames a second, the aim bot playing the
// player's side. Reports game seconds simulated per wall second (x real time).
// This machine is shared: other work slows some repetitions, never speeds one up,
// so the fastest repetition is reported beside the median (its time is the "min"
// row, its x real time the "max" row).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/Bot.h"
#include "app/GameScene.h"
#include "app/MatchRunner.h"
#include "engine/content/ContentDir.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "match/Globals.h"

namespace {

using namespace pf;

double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Most(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

const GameContent& Content() {
    static GameContent content = [] {
        ContentDir dir(PAWNFALL_CONTENT_DIR);
        return GameContent::Load(dir);
    }();
    return content;
}

void BM_WholeRound(benchmark::State& state) {
    const int layout = int(state.range(0));
    auto dir = std::filesystem::temp_directory_path() / "pawnfall-bench-match";
    std::filesystem::create_directories(dir);
    PlayerPrefs::Open(dir);
    uint64_t seed = 1;
    double gameSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        Time::Reset();
        ResetGlobals();
        Random::InitState(seed++);
        Scene scene;
        MatchScene match = BuildMatchScene(scene, Content());
        RunnerOptions options;
        options.layout = layout;
        options.matches = 1;
        MatchRunner runner(match, options);
        Bot bot(match, BotKind::Aim);
        runner.Begin();
        while (!runner.done()) {
            bot.BeforeFrame();
            scene.Frame(1.f / 60.f);
            runner.AfterFrame();
            ++frames;
        }
        gameSeconds += Time::time;
    }
    PlayerPrefs::Close();
    state.counters["game_s_per_round"] = gameSeconds / double(state.iterations());
    state.counters["frames_per_round"] = double(frames) / double(state.iterations());
    state.counters["x_realtime"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeRound)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->ComputeStatistics("min", Least)
    ->ComputeStatistics("max", Most);

}  // namespace
