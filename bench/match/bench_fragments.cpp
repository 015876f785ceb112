// A match frame with 40 fragments of a broken piece flying in slow motion, against the
// same match's plain frame, headless (rules and physics; the frame the windowed game
// draws is in bench/view). The match rests on the player's turn in all three, so the
// difference is what the fragments and slow motion cost. Goal: /1 within 1.2x of /0.
//   BM_MatchFrameWithFragments/0   the plain frame
//   BM_MatchFrameWithFragments/1   40 fragments flying, slow motion on
//   BM_MatchFrameWithFragments/2   40 fragments flying at normal time: their own cost,
//                                  without the fewer physics steps slow motion takes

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
    const bool slowMotion = state.range(0) == 1;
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
        bench::RunFragmentFrames(
            state, match, storm,
            [&] {
                scene.Frame(1.f / 60.f);
                runner.AfterFrame();
            },
            [] {}, slowMotion);
    }
    PlayerPrefs::Close();
}
BENCHMARK(BM_MatchFrameWithFragments)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
