// A headless round as the program plays it, with the match's hooks forwarded to the
// camera: the island row sets the camera, the zooms stay around the island's field
// of view, the rig turns during the player's turn windows and contacts reach the
// haptics.

#include <gtest/gtest.h>

#include <algorithm>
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
#include "match/GameManager.h"
#include "match/Globals.h"
#include "match/MatchEvents.h"
#include "pieces/PlayerController.h"
#include "support/ScratchPrefs.h"
#include "ui/CameraMovement.h"
#include "ui/HapticManager.h"

namespace pf::cameratest {
namespace {

TEST(CameraInMatch, PlayedRoundDrivesTheCameraAndTheHaptics) {
    std::filesystem::path root;
    ASSERT_TRUE(test::OpenScratchPrefs(root));
    Time::Reset();
    ResetGlobals();
    Random::InitState(3);
    PlayerController::nextPieceId = 1;
    MatchEvents::SetSink(nullptr);
    save::isHapticOn.Set(0);
    {
        ContentDir dir(PAWNFALL_CONTENT_DIR);
        GameContent content = GameContent::Load(dir);
        auto scene = std::make_unique<Scene>();
        MatchScene m = BuildMatchScene(*scene, content);
        RunnerOptions options;
        options.layout = 0;
        // Several rounds: one seeded round may end before the computer has had a turn.
        options.matches = 3;
        auto runner = std::make_unique<MatchRunner>(m, options);
        Bot bot(m, BotKind::Aim);
        runner->Begin();

        CameraMovement* rig = CameraMovement::Instance;
        ASSERT_NE(rig, nullptr);
        const Levelcamera& row = content.match.tuning.Levels[0].LevelCameraSetting[0];
        EXPECT_FLOAT_EQ(m.camera->nearClipPlane, row.nearClip);
        EXPECT_FLOAT_EQ(m.camera->farClipPlane, row.farClip);
        EXPECT_FLOAT_EQ(m.camera->fieldOfView, row.fieldOfView);
        EXPECT_EQ(Camera::main(), m.camera);

        float lowest = m.camera->fieldOfView, highest = lowest;
        bool turned = false;
        for (int frame = 0; frame < 3 * 60 * 600 && !runner->done(); ++frame) {
            bot.BeforeFrame();
            scene->Frame(1.f / 60.f);
            runner->AfterFrame();
            lowest = std::min(lowest, m.camera->fieldOfView);
            highest = std::max(highest, m.camera->fieldOfView);
            if (m.gm->currentPlayerTurn == 1 && rig->StartTrack)
                turned = turned || std::abs(ToEulerDegrees(rig->transform().rotation()).y) > 1;
        }
        EXPECT_TRUE(runner->done());
        EXPECT_EQ(runner->undecided, 0);
        // The player's-turn zoom-in and the zoom-out after a shot, nothing that runs away.
        // A zoom started while another runs counts from where that one got to, and a
        // skipped computer turn gives the player two zoom-ins in a row, so when shots
        // land decides how far zooms overlap: allow a few steps, never a runaway.
        EXPECT_LE(lowest, row.fieldOfView - 4.5f);
        EXPECT_GE(lowest, row.fieldOfView - 20.01f);
        EXPECT_LE(highest, row.fieldOfView + 5.01f);
        EXPECT_TRUE(turned);
        ASSERT_NE(HapticManager::Instance, nullptr);
        EXPECT_NE(std::count(HapticManager::Instance->played.begin(), HapticManager::Instance->played.end(),
                             "light"),
                  0);
        runner.reset();
        scene.reset();
    }
    test::CloseScratchPrefs(root);
}

}  // namespace
}  // namespace pf::cameratest
