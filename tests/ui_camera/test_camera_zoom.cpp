// Field-of-view zooms: relative, absolute, round and win zooms, and what entering an
// island does to the camera.

#include <cmath>
#include <vector>

#include "CameraFixture.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "ui/CameraMovement.h"

namespace pf::cameratest {
namespace {

using CameraZoom = CameraFixture;

TEST_F(CameraZoom, RelativeZoomStepsThenLandsExactly) {
    std::vector<float> seen;
    rig->CameraZoomInOutBasedOnRequirementAdditional(5);
    // The limit of 120 frames, two seconds, makes a zoom that does not end fail the check below
    // instead of hanging the test.
    for (int i = 0; i < 120 && rig->relativeZoomRunning(); ++i) {
        Frames(1);
        seen.push_back(camera->fieldOfView);
    }
    EXPECT_FALSE(rig->relativeZoomRunning());
    // Exact landing matters because repeated steps of 0.2 would otherwise leave a rounding error
    // behind.
    EXPECT_FLOAT_EQ(camera->fieldOfView, 55);
    // 0.2 degrees every 0.03 s: about a second, never backwards.
    EXPECT_GT(seen.size(), 30u);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
}

TEST_F(CameraZoom, NewRelativeZoomStopsTheRunningOneAndCountsFromHere) {
    rig->CameraZoomInOutBasedOnRequirementAdditional(5);
    // 12 frames are 0.2 seconds, which leaves the first zoom part way. The two assertions below
    // confirm that it has started and has not finished.
    Frames(12);
    const float from = camera->fieldOfView;
    ASSERT_GT(from, 50.5f);
    ASSERT_LT(from, 54.f);
    rig->CameraZoomInOutBasedOnRequirementAdditional(-5);
    float last = camera->fieldOfView;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        // A first zoom that was still running would push the value up again; the small tolerance
        // allows for float rounding.
        EXPECT_LE(camera->fieldOfView, last + 1e-5f);
        last = camera->fieldOfView;
    }
    // The target counts from the value at the moment of the call, not from 50 or 55: a zoom
    // interrupted at 51.2 ends at 46.2.
    EXPECT_FLOAT_EQ(camera->fieldOfView, from - 5);
}

TEST_F(CameraZoom, ZoomsPullingOppositeWaysStillEnd) {
    rig->StartCameraZoomInOutBasedOnRequirement(40);
    Frames(2);
    rig->CameraZoomInOutBasedOnRequirementAdditional(5);
    Seconds(6);
    EXPECT_FALSE(rig->relativeZoomRunning());
    // The absolute zoom outlasts the relative one, so its value stands.
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40);
    // A further second shows that the value has come to rest and no zoom is still pulling at it.
    Seconds(1);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40);
}

TEST_F(CameraZoom, RoundAnimationHoldsInputUntilTheIslandFieldOfView) {
    // Starts away from the row's 50, so the animation has a distance to cover while it holds
    // input.
    camera->fieldOfView = 58;
    rig->AnimationCameraRound();
    EXPECT_TRUE(Globals.isHold);
    Frames(10);
    EXPECT_TRUE(Globals.isHold);
    Seconds(3);
    EXPECT_FALSE(Globals.isHold);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 50);
    EXPECT_FLOAT_EQ(rig->currentFV, 50);
}

// The hold normally ends with the animation, so each way of stopping it early has to release the
// hold too. Both are tried: applying a new row and deactivating the rig's object.
TEST_F(CameraZoom, RoundAnimationCutShortReleasesTheHold) {
    camera->fieldOfView = 58;
    rig->AnimationCameraRound();
    Frames(5);
    ASSERT_TRUE(Globals.isHold);
    rig->ApplyCameraRow(Row());  // the next island comes first
    EXPECT_FALSE(Globals.isHold);
    rig->AnimationCameraRound();
    Frames(5);
    rig->gameObject().SetActive(false);
    EXPECT_FALSE(Globals.isHold);
}

TEST_F(CameraZoom, LevelWinZoomsInAndTracksTheKing) {
    GameObject* king = PlayerPiece({0, 0, -3}, true);
    ComputerPiece(0, {0, 0, 2});
    // Differs from the row's 50, so the last check can tell a zoom counted from the current value
    // from one counted from the row.
    camera->fieldOfView = 55;
    gm->CurrentGamestatus = GameStatus::Over;
    rig->LevelWinCamera();
    // Half the delay must not be enough to set the flag; the second half plus 0.1 seconds must be.
    Seconds(rig->delayCameraWin * 0.5f);
    EXPECT_FALSE(Globals.isFinalWin);
    Seconds(rig->delayCameraWin * 0.5f + 0.1f);
    EXPECT_TRUE(Globals.isFinalWin);
    EXPECT_TRUE(rig->StartTrack);
    EXPECT_EQ(rig->T2.Get(), king);
    Seconds(4);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 55 - rig->GameWinZoomIn);
}

TEST_F(CameraZoom, EnteringAnIslandTakesItsRowAndStopsEveryZoom) {
    rig->CameraZoomInOutBasedOnRequirementAdditional(5);
    Frames(5);
    Levelcamera row = Row(30, 45, 7, 48);
    row.nearClip = 0.5f;
    row.farClip = 60;
    // The row's radius of 7 ends up in Radius; the separate argument of 4 does not replace it.
    rig->ApplyCameraRow(row, 4);
    EXPECT_FALSE(rig->relativeZoomRunning());
    // A leftover zoom would have a full second to move the field of view away from 48.
    Frames(60);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 48);
    EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.5f);
    EXPECT_FLOAT_EQ(camera->farClipPlane, 60);
    EXPECT_FLOAT_EQ(rig->finalviewdistance, 48);
    EXPECT_FLOAT_EQ(rig->Radius, 7);
    EXPECT_FLOAT_EQ(rig->MinAngleX, 30);
    EXPECT_FLOAT_EQ(rig->MaxAngleX, 45);
}

// Portrait 9:16: every island keeps its whole rim and its pieces in view at rest and
// at the player's-turn zoom, seen from behind the player's side.
TEST_F(CameraZoom, WholeIslandInViewInPortrait) {
    // Set before the row is applied, so the framing is worked out for this screen shape.
    Screen::width = 540;
    Screen::height = 960;
    for (float radius : {3.4f, 4.0f, 4.6f, 5.2f}) {
        rig->ApplyCameraRow(Row(), radius);
        // The first island snaps the camera; later ones blend, so let it settle.
        PlayersTurnWithTracking();
        Seconds(6);
        // Points from the camera to the pivot, so y is negative when the camera is above. At 55
        // degrees down, y over the length is about -0.82 and asin gives -55, hence the minus sign
        // in the check.
        const Vec3 back = rig->transform().position() - camera->transform().position();
        const float down = glm::degrees(std::asin(back.y / glm::length(back)));
        EXPECT_NEAR(-down, 55, 1);
        for (float fov : {50.f, 45.f}) {
            // Joins both loop values into one label: radius 3.4 at 50 degrees reads 390.
            SCOPED_TRACE(radius * 100 + fov);
            // Set directly, with no frame run afterwards, so the camera stays where it settled and
            // no zoom changes the value.
            camera->fieldOfView = fov;
            // 36 points, 10 degrees apart, cover the rim at ground level and 0.6 above it. In view
            // means x and y between 0 and 1 and a depth between the clip planes.
            for (int i = 0; i < 36; ++i) {
                const float a = glm::radians(i * 10.f);
                for (float y : {0.f, 0.6f}) {
                    const Vec3 v =
                        camera->WorldToViewportPoint({radius * std::cos(a), y, radius * std::sin(a)});
                    EXPECT_GT(v.x, 0);
                    EXPECT_LT(v.x, 1);
                    EXPECT_GT(v.y, 0);
                    EXPECT_LT(v.y, 1);
                    EXPECT_GT(v.z, camera->nearClipPlane);
                    EXPECT_LT(v.z, camera->farClipPlane);
                }
            }
        }
    }
}

}  // namespace
}  // namespace pf::cameratest
