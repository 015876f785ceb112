/*
 * Plays a seeded run of bot matches in fixed 1/60 second steps, then prints the undecided count,
 * the clock and how many frames turned the rig under a press. Environment variables pick the seed,
 * layout, match count and camera settings. The assertions cover only the setup, so the printed
 * line is the result to read.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <cstdio>
#include <filesystem>
#include <memory>
#include "app/Bot.h"
#include "app/GameScene.h"
#include "app/MatchRunner.h"
#include "economy/SaveKeys.h"
#include "engine/content/ContentDir.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/PointerInput.h"
#include "engine/prefs/PlayerPrefs.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "pieces/PlayerController.h"
#include "ui/CameraMovement.h"
#include "ui/OrbitCamera.h"
namespace pf {
// An unset variable gives the default, but one set to empty or non-numeric text gives 0, because
// atoi does.
static int Env(const char* n, int d) { const char* v = getenv(n); return v ? atoi(v) : d; }
TEST(ZZDebug, Soak) {
    // mkdtemp overwrites the X's in place, so this must be a writable array; afterwards it holds
    // the directory's path.
    char tmpl[] = "/tmp/pawnfall-dbg-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    ASSERT_TRUE(PlayerPrefs::Open(tmpl));
    ContentDir dir(PAWNFALL_CONTENT_DIR);
    GameContent content = GameContent::Load(dir);
    Random::InitState(Env("SEED", 102)); Time::Reset(); ResetGlobals();
    if (Env("AUTO_OFF", 0)) save::isAutoCameraOn.Set(1);
    auto scene = std::make_unique<Scene>();
    MatchScene m = BuildMatchScene(*scene, content);
    RunnerOptions ro; ro.layout = Env("LAYOUT", 1); ro.matches = Env("ROUNDS", 250);
    MatchRunner runner(m, ro);
    Bot bot(m, BotKind::Aim);
    runner.Begin();
    CameraMovement* r = CameraMovement::Instance;
    if (Env("NOZOOM", 0)) r->Zoomspeed = 1000;
    if (Env("NOORBIT", 0)) OrbitCamera::Instance->SetEnabled(false);
    int orbitMoves = 0; Quat last = r->transform().rotation();
    while (!runner.done()) {
        bot.BeforeFrame();
        scene->Frame(1.f/60.f);
        runner.AfterFrame();
        // Exact comparison with the previous frame's rotation, so last must be refreshed on every
        // pass, counted or not.
        if (Globals.iscameramove && m.input->isPressed() && r->transform().rotation() != last) ++orbitMoves;
        last = r->transform().rotation();
    }
    std::printf("undecided %d time %.1f orbitframes %d\n", runner.undecided, Time::time, orbitMoves);
    PlayerPrefs::Close();
}
}
