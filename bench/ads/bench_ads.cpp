// Frames around the ads: whole levels headless with the local network filling every load
// and the screen bot taking every offer, each frame timed. Reported: the median frame of the
// run, the longest of the frames in which a video or an interstitial shows, closes or grants
// (and the frame after), and their ratio; the same without the frames that grant a reward
// (those carry the reward's own work). Goal: the ratio at most 2 (an ad never makes a long
// frame).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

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
using Clock = std::chrono::steady_clock;

const GameContent& Content() {
    static GameContent content = [] {
        ContentDir dir(PAWNFALL_CONTENT_DIR);
        return GameContent::Load(dir);
    }();
    return content;
}

void BM_FramesAroundAds(benchmark::State& state) {
    std::vector<double> all, around;
    std::string longestWhat;
    double longestSoFar = 0, longestShowOrClose = 0;  // the latter: frames without a grant
    for (auto _ : state) {
        state.PauseTiming();
        char tmpl[] = "/tmp/pawnfall-bench-ads-XXXXXX";
        const fs::path dir = mkdtemp(tmpl) ? tmpl : "";
        PlayerPrefs::Open(dir);
        Time::Reset();
        ResetGlobals();
        Random::InitState(5);
        save::CurrentLevel.Set(3);
        save::isHomeTuteOne.Set(2);
        {
            Scene scene;
            LevelRunnerOptions o;
            o.levels = 6;
            o.takeOffers = true;
            LevelRunner runner(scene, Content(), o);
            std::string error;
            AdsManager* ads = AdsManager::Create(
                scene, Content().ads,
                std::make_unique<SimulatedAdNetwork>(*SimulatedAdNetwork::ParseMode("always", error), 5),
                nullptr);
            bool event = false;
            std::string what, lastWhat;
            ads->trace = [&](const char* ev, const nlohmann::json& f) {
                if (std::string(ev) == "remote_config") return;
                event = true;
                what +=
                    std::string(ev) + ":" + (f.contains("kind") ? f["kind"].get<std::string>() : "") + " ";
            };
            state.ResumeTiming();
            runner.Begin();
            int after = 0;
            for (int f = 0; f < 400000 && !runner.done(); ++f) {
                runner.BeforeFrame();
                const auto t0 = Clock::now();
                scene.Frame(1 / 60.f);
                const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
                runner.AfterFrame();
                all.push_back(us);
                if (event || after > 0) {
                    around.push_back(us);
                    if (us > longestSoFar)
                        longestSoFar = us, longestWhat = event ? what : "after " + lastWhat;
                    const std::string& w = event ? what : lastWhat;
                    if (w.find("reward:") == std::string::npos)
                        longestShowOrClose = std::max(longestShowOrClose, us);
                }
                if (event) lastWhat = what;
                after = event ? 1 : after - 1;
                event = false;
                what.clear();
            }
        }
        PlayerPrefs::Close();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    if (all.empty() || around.empty()) {
        state.SkipWithError("no ad event in the run");
        return;
    }
    std::nth_element(all.begin(), all.begin() + long(all.size() / 2), all.end());
    const double median = all[all.size() / 2];
    const double longest = *std::max_element(around.begin(), around.end());
    std::sort(around.begin(), around.end());
    state.counters["median_frame_us"] = median;
    state.counters["ad_frames"] = double(around.size());
    state.counters["ad_frame_median_us"] = around[around.size() / 2];
    state.counters["ad_frame_longest_us"] = longest;
    state.counters["longest_over_median"] = longest / median;
    // The grant's frame carries the reward's own work (a round started, coins counted).
    state.counters["no_grant_longest_us"] = longestShowOrClose;
    state.counters["no_grant_longest_over_median"] = longestShowOrClose / median;
    state.SetLabel("longest: " + longestWhat);
}
BENCHMARK(BM_FramesAroundAds)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
