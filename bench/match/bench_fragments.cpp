// A match frame with 40 fragments of a broken piece flying in slow motion, against the
// same match's plain frame, headless (rules and physics; the frame the windowed game
// draws is in bench/view). The match rests on the player's turn in both, so the
// difference is what the fragments and slow motion cost. Goal: within 1.2x.
//   BM_MatchFrameWithFragments/0   the plain frame
//   BM_MatchFrameWithFragments/1   40 fragments flying, slow motion on

#include <benchmark/benchmark.h>

#include <filesystem>
#include <limits>

#include "FragmentStorm.h"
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

void BM_MatchFrameWithFragments(benchmark::State& state) {
    const bool storm = state.range(0) != 0;
    auto dir = std::filesystem::temp_directory_path() / "pawnfall-bench-fragments";
    std::filesystem::create_directories(dir);
    PlayerPrefs::Open(dir);
    Time::Reset();
    ResetGlobals();
    Random::InitState(5);
    {
        ContentDir content(PAWNFALL_CONTENT_DIR);
        GameContent game = GameContent::Load(content);
        Scene scene;
        MatchScene match = BuildMatchScene(scene, game);
        RunnerOptions options;
        options.matches = std::numeric_limits<int>::max();
        MatchRunner runner(match, options);
        runner.Begin();
        auto frame = [&] {
            scene.Frame(1.f / 60.f);
            runner.AfterFrame();
        };
        // On the player's turn with everything at rest, where nothing happens until a flick.
        for (int i = 0; i < 3000; ++i) {
            const GameManager* g = match.gm;
            if (g && g->CurrentGamestatus == GameStatus::Playing && g->currentPlayerTurn == 1 && g->steady &&
                g->isSwitched)
                break;
            frame();
        }
        if (!match.gm || match.gm->currentPlayerTurn != 1) {
            state.SkipWithError("the match never came to the player's turn");
        } else {
            bench::FragmentStorm fragments(*match.gm);
            auto step = [&] {
                if (storm) fragments.BeforeFrame();
                frame();
            };
            for (int i = 0; i < 120; ++i) step();  // the storm up to strength
            for (auto _ : state) step();
            state.counters["fragments_flying"] = fragments.flying();
            state.counters["time_scale"] = Time::timeScale;
        }
    }
    PlayerPrefs::Close();
    state.SetLabel(storm ? "40 fragments, slow motion" : "plain frame");
}
BENCHMARK(BM_MatchFrameWithFragments)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
