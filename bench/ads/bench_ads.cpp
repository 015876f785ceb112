// Frames around the ads, headless: whole levels with the local network filling every load
// and the screen bot taking every offer (the videos watched to the end, the interstitials
// between levels, the banner), each frame timed. Reported: the median frame of the run, the
// longest frame around an ad event and their ratio (goal: at most 2, an ad never makes a
// long frame), with the run's other frames' 99th percentile for its own noise.
// bench_ads_window measures the same in the window, where a player sees it.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "AdFrames.h"
#include "app/GameScene.h"
#include "app/LevelRunner.h"
#include "economy/SaveKeys.h"
#include "engine/content/ContentDir.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "match/Globals.h"
#include "services/AdsManager.h"
#include "services/SimulatedAdNetwork.h"

namespace {

using namespace pf;
namespace fs = std::filesystem;

void BM_FramesAroundAds(benchmark::State& state) {
    bench::AdFrames frames;
    for (auto _ : state) {
        state.PauseTiming();
        char tmpl[] = "/tmp/pawnfall-bench-ads-XXXXXX";
        const fs::path dir = mkdtemp(tmpl) ? tmpl : "";
        PlayerPrefs::Open(dir);
        Time::Reset();
        ResetGlobals();
        Random::InitState(uint64_t(state.range(1)));
        save::CurrentLevel.Set(int(state.range(0)));
        save::isHomeTuteOne.Set(2);
        {
            ContentDir contentDir(PAWNFALL_CONTENT_DIR);
            const GameContent content = GameContent::Load(contentDir);
            Scene scene;
            std::string error;
            AdsManager* ads = AdsManager::Create(
                scene, content.ads,
                std::make_unique<SimulatedAdNetwork>(*SimulatedAdNetwork::ParseMode("always", error),
                                                     uint64_t(state.range(1))),
                nullptr);
            frames.Attach(*ads);
            LevelRunnerOptions o;
            o.levels = 6;
            o.takeOffers = true;
            LevelRunner runner(scene, content, o);
            state.ResumeTiming();
            runner.Begin();
            for (int f = 0; f < 400000 && !runner.done(); ++f) {
                runner.BeforeFrame();
                frames.Before();
                scene.Frame(1 / 60.f);
                frames.After();
                runner.AfterFrame();
            }
            ads->trace = nullptr;
        }
        PlayerPrefs::Close();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    if (frames.empty()) {
        state.SkipWithError("no ad event in the run");
        return;
    }
    frames.Report(state);
}
BENCHMARK(BM_FramesAroundAds)
    ->Args({3, 5})
    ->Args({25, 4})
    ->ArgNames({"level", "seed"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
