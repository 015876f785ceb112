// The orbit drag: a drag on the scene turns the rig around its target once the
// automatic turn is over, and only while the player is not aiming.

#include <functional>
#include <string>
#include <vector>

#include "CameraFixture.h"
#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/PointerInput.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "ui/CameraMovement.h"
#include "ui/OrbitCamera.h"

namespace pf::cameratest {
namespace {

class Orbit : public CameraFixture {
  public:
    void SetUp() override {
        CameraFixture::SetUp();
        PlayerPiece({1, 0, -3});
        ComputerPiece(0, {0, 0, 2});
        save::isAutoCameraOn.Set(1);  // the drag alone turns the rig
        Frames(1);
        rest = rig->transform().rotation();
    }
    void Ready() {
        PlayersTurnWithTracking();
        Globals.iscameramove = true;  // the automatic turn is over
        gm->isMouseDown = false;
        input->uiHitTest = nullptr;
        rig->transform().SetRotation(rest);
        rig->transform().localPosition = Vec3(0.f);
    }
    void DragBy(Vec2 delta) {
        input->Drag({270, 400}, Vec2(270, 400) + delta, 10);
        Frames(14);
    }
    Quat rest;
};

TEST_F(Orbit, DragTurnsTheRigAroundItsTarget) {
    Ready();
    ASSERT_TRUE(orbit->target);
    DragBy({100, -50});
    EXPECT_NEAR(RigYaw(), 100 * orbit->Xspeed * 0.02f, 1e-3f);
    EXPECT_NEAR(RigPitch(), 30 + 50 * orbit->Yspeed * 0.02f, 1e-3f);
    // The pivot sits `distance` behind the target at its starting height.
    const Vec3 expected =
        orbit->target->transform().position() + rig->transform().rotation() * Vec3(0, 0, -orbit->distance);
    const Vec3 at = rig->transform().position();
    EXPECT_NEAR(at.x, expected.x, 1e-4f);
    EXPECT_NEAR(at.z, expected.z, 1e-4f);
    EXPECT_NEAR(rig->transform().localPosition.y, orbit->StartPosition.y, 1e-5f);
}

TEST_F(Orbit, PitchStaysWithinItsLimits) {
    Ready();
    DragBy({0, -2000});
    EXPECT_NEAR(RigPitch(), orbit->yMaxLimit, 1e-3f);
    DragBy({0, 4000});
    EXPECT_NEAR(RigPitch(), orbit->yMinLimit, 1e-3f);
}

TEST_F(Orbit, NoTurnWhenTheDragIsNotTheCamerasToTake) {
    struct Case {
        std::string name;
        std::function<void()> apply;
    };
    const std::vector<Case> cases = {
        {"player aiming a piece", [&] { gm->isMouseDown = true; }},
        {"automatic turn still on", [] { Globals.iscameramove = false; }},
        {"tracking not started", [&] { rig->StartTrack = false; }},
        {"round not in play", [&] { gm->CurrentGamestatus = GameStatus::Start; }},
        {"press taken by the HUD", [&] { input->uiHitTest = [](Vec2) { return true; }; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ready();
        c.apply();
        DragBy({100, -50});
        EXPECT_NEAR(RigYaw(), 0, 1e-3f);
        EXPECT_NEAR(RigPitch(), 30, 1e-3f);
    }
}

}  // namespace
}  // namespace pf::cameratest
