// Frames around the ads in the window at 540x960, as a player sees them: whole levels drawn,
// the local network filling every load and the screen bot taking every offer (each video's
// panel shown, counted down and closed, the interstitials between levels, the banner shown at
// home and hidden under the panels). Each frame is timed from the input to the finished
// picture. Reported: the median frame of the run, the longest frame around an ad event and
// their ratio (goal: at most 2), with the run's other frames' 99th percentile for its own
// noise. Without a display it re-runs itself under tools/xvfb-run.sh (software GL).

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AdFrames.h"
#include "app/GameLooks.h"
#include "app/GameScene.h"
#include "app/LevelRunner.h"
#include "economy/SaveKeys.h"
#include "engine/content/ContentDir.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderError.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "match/Globals.h"
#include "services/AdsManager.h"
#include "services/SimulatedAdNetwork.h"
#include "support/UnderXvfb.h"

namespace {

using namespace pf;
namespace fs = std::filesystem;

void BM_WindowFramesAroundAds(benchmark::State& state) {
    bench::AdFrames frames;
    char tmpl[] = "/tmp/pawnfall-bench-ads-window-XXXXXX";
    const fs::path dir = mkdtemp(tmpl) ? tmpl : "";
    if (dir.empty() || !PlayerPrefs::Open(dir)) {
        state.SkipWithError("no scratch settings");
        return;
    }
    Time::Reset();
    ResetGlobals();
    const uint64_t seed = uint64_t(state.range(1));
    Random::InitState(seed);
    save::CurrentLevel.Set(int(state.range(0)));
    save::isHomeTuteOne.Set(2);
    std::unique_ptr<Window> window;
    try {
        WindowSettings ws;
        ws.uncapped = true;
        window = std::make_unique<Window>(ws);
    } catch (const RenderError& e) {
        state.SkipWithError(e.what());
    }
    if (window) {
        ContentDir contentDir(PAWNFALL_CONTENT_DIR);
        const GameContent content = GameContent::Load(contentDir);
        Scene scene;
        Renderer& renderer = scene.AddSystem<Renderer>(scene, *window);
        std::string error;
        AdsManager* ads = AdsManager::Create(
            scene, content.ads,
            std::make_unique<SimulatedAdNetwork>(*SimulatedAdNetwork::ParseMode("always", error), seed),
            nullptr);
        frames.Attach(*ads);
        LevelRunnerOptions o;
        o.levels = 2;
        o.takeOffers = true;
        o.onSceneBuilt = [&renderer](LevelScene& l, Scene& s) { DressGameScene(l, s, renderer); };
        LevelRunner runner(scene, content, o);
        for (auto _ : state) {
            runner.Begin();
            for (int f = 0; f < 200000 && !runner.done(); ++f) {
                frames.Before();
                window->PollEvents();
                runner.BeforeFrame();
                scene.Frame(1 / 60.f);
                runner.AfterFrame();
                renderer.Render();
                window->Present();
                glFinish();
                frames.After();
            }
        }
        ads->trace = nullptr;
    }
    window.reset();
    PlayerPrefs::Close();
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (frames.empty()) {
        if (window) state.SkipWithError("no ad event in the run");
        return;
    }
    frames.Report(state);
}
// From level 3 (the doubles, the skip, the fill bar, the interstitials) and from level 25
// (with an extra pawn for a video before a round).
BENCHMARK(BM_WindowFramesAroundAds)
    ->Args({3, 5})
    ->Args({25, 4})
    ->ArgNames({"level", "seed"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return pf::bench::RunWindowedBenchmarks(argc, argv);
}
