#include <gtest/gtest.h>
#include <stdlib.h>
#include <cstdio>
#include <filesystem>
#include <memory>
#include "app/Bot.h"
#include "app/GameScene.h"
#include "app/MatchRunner.h"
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
namespace pf {
TEST(ZZDebug, Soak) {
    char tmpl[] = "/tmp/pawnfall-dbg-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    ASSERT_TRUE(PlayerPrefs::Open(tmpl));
    ContentDir dir(PAWNFALL_CONTENT_DIR);
    GameContent content = GameContent::Load(dir);
    Random::InitState(101); Time::Reset(); ResetGlobals();
    auto scene = std::make_unique<Scene>();
    MatchScene m = BuildMatchScene(*scene, content);
    RunnerOptions ro; ro.layout = 0; ro.matches = 250;
    MatchRunner runner(m, ro);
    Bot bot(m, BotKind::Aim);
    runner.Begin();
    double lastPrint = 0;
    while (!runner.done()) {
        bot.BeforeFrame();
        scene->Frame(1.f/60.f);
        runner.AfterFrame();
        static int lastRound = -1;
        if (runner.rounds != lastRound) { lastRound = runner.rounds; if (lastRound > 165 && lastRound < 172) std::printf("round %d at %.2f\n", lastRound, Time::time); }
        if (runner.rounds == 169 && Time::time > 2233.4 && Time::time < 2236.4 && Time::time - lastPrint > 0.05) {
            lastPrint = Time::time;
            CameraMovement* r = CameraMovement::Instance;
            Vec3 e = ToEulerDegrees(r->transform().rotation());
            Vec3 rp = r->transform().position();
            Camera* c = m.camera;
            std::printf("t %.2f turn %d status %d fov %.2f rig (%.2f %.2f %.2f) eul (%.1f %.1f) pressed %d target %d ismd %d ptr (%.0f %.0f) sel %d\n", Time::time, m.gm->currentPlayerTurn, int(m.gm->CurrentGamestatus), c->fieldOfView, rp.x, rp.y, rp.z, e.x, e.y, m.input->isPressed(), int(m.input->pressTarget()), m.gm->isMouseDown, m.input->pointerPosition().x, m.input->pointerPosition().y, m.gm->SelectedPlayerController ? m.gm->SelectedPlayerController->pieceId : -1);
            for (auto* p : m.gm->AllPieces()) {
                Vec3 s = c->WorldToScreenPoint(p->transform().position());
                Vec3 w = p->transform().position();
                std::printf("   piece %d ai %d screen (%.0f %.0f %.1f) world (%.2f %.2f %.2f) marker %d active %d\n", p->pieceId, p->isAI, s.x, s.y, s.z, w.x, w.y, w.z, p->turnMarkerShown(), p->gameObject().activeInHierarchy());
            }
        }
    }
    std::printf("undecided %d time %.1f\n", runner.undecided, Time::time);
    PlayerPrefs::Close();
}
}
