// Whole levels headless: a level of three rounds from the home board to its end (the
// walk, the rounds decided by shoving the computer's kings off, the payout), reported
// as game seconds per wall second; and a reload of the game scene (every object
// destroyed and the home, the match and the level's chain built again, with its first
// frame). Goals on one core: at least 1,000x real time for the level, at most 5 ms for
// the reload.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/GameScene.h"
#include "app/LevelRunner.h"
#include "economy/SaveKeys.h"
#include "engine/content/ContentDir.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "levels/ArmyLevelManager.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "pieces/PlayerController.h"

namespace {

using namespace pf;
namespace fs = std::filesystem;

const GameContent& Content() {
    static GameContent content = [] {
        ContentDir dir(PAWNFALL_CONTENT_DIR);
        return GameContent::Load(dir);
    }();
    return content;
}

struct Store {
    fs::path dir;
    Store() {
        char tmpl[] = "/tmp/pawnfall-bench-levels-XXXXXX";
        if (mkdtemp(tmpl)) dir = tmpl;
        PlayerPrefs::Open(dir);
        Time::Reset();
        ResetGlobals();
        Random::InitState(3);
    }
    ~Store() {
        PlayerPrefs::Close();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

constexpr float kFrame = 1 / 60.f;

void WinRounds(LevelRunner& r) {
    LevelScene* l = r.current();
    if (!l) return;
    GameManager& gm = *l->match.gm;
    if (gm.CurrentGamestatus != GameStatus::Playing || !gm.steady) return;
    ArmyLevelManager& army = *l->match.army;
    const Vec3 centre = army.MapPositions.at(size_t(army.MapIndex));
    for (auto* p : gm.AllPieces())
        if (p->isAI && p->CurrentLevel == 0) {
            Vec3 out = p->transform().position() - centre;
            out.y = 0;
            p->rb()->SetVelocity(glm::normalize(out + Vec3(0.01f, 0, 0)) * 6.f + Vec3(0, 3, 0));
        }
}

void BM_WholeLevelOfThreeRounds(benchmark::State& state) {
    double game = 0, wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Store store;
        save::CurrentLevel.Set(9);  // three rounds
        save::isHomeTuteOne.Set(2);
        Scene scene;
        LevelRunnerOptions o;
        o.bot = BotKind::None;
        o.homeBot = false;
        LevelRunner runner(scene, Content(), o);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        runner.Begin();
        for (int f = 0; f < 200000 && !runner.done(); ++f) {
            WinRounds(runner);
            runner.BeforeFrame();
            scene.Frame(kFrame);
            runner.AfterFrame();
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game += Time::time;
        if (runner.levelsWon != 1) state.SkipWithError("the level was not won");
    }
    state.counters["game_s_per_level"] = game / double(state.iterations());
    state.counters["x_real_time"] = wall > 0 ? game / wall : 0;
}
BENCHMARK(BM_WholeLevelOfThreeRounds)->Unit(benchmark::kMillisecond);

void BM_GameSceneReload(benchmark::State& state) {
    Store store;
    save::CurrentLevel.Set(9);
    save::isHomeTuteOne.Set(2);
    Scene scene;
    LevelRunnerOptions o;
    o.bot = BotKind::None;
    o.homeBot = false;
    o.levels = 1 << 30;
    LevelRunner runner(scene, Content(), o);
    runner.Begin();
    scene.Frame(kFrame);
    for (auto _ : state) {
        runner.scenes().LoadScene(kGameSceneIndex);
        runner.scenes().Update();
        scene.Frame(kFrame);  // its first frame builds the board and the level's chain
    }
}
BENCHMARK(BM_GameSceneReload)->Unit(benchmark::kMillisecond);

}  // namespace
