// The rig's automatic turn: when it runs, where it turns to, how steeply it looks
// down, and which pieces it keeps in view.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "CameraFixture.h"
#include "economy/SaveKeys.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "ui/CameraMovement.h"

namespace pf::cameratest {
namespace {

using CameraTurn = CameraFixture;

// The direction (-2, 0, 3) gives a yaw of about -33.7 degrees, and the distance to the pivot is
// sqrt(4 + 9), about 3.606. The pitch is 30 because the default row sets both limits to 30. 600
// frames are ten seconds, time for the turn to settle.
TEST_F(CameraTurn, TurnsToLookOverTheTrackedPlayerPieceTowardsTheCentre) {
    PlayerPiece({2, 0, -3});
    ComputerPiece(0, {0, 0, 2});
    PlayersTurnWithTracking();
    Frames(600);
    // From the piece through the pivot: along (-2, 0, 3), looking down 30 degrees.
    EXPECT_NEAR(RigYaw(), glm::degrees(std::atan2(-2.f, 3.f)), 0.2f);
    EXPECT_NEAR(RigPitch(), 30, 0.2f);
    EXPECT_NEAR(rig->Dist, std::sqrt(13.f), 1e-3f);
}

// Each case starts with every condition for turning met and then breaks one, so a failure points
// at that condition.
TEST_F(CameraTurn, StaysAtRestWheneverAConditionIsMissing) {
    PlayerPiece({2, 0, -3});
    ComputerPiece(0, {0, 0, 2});
    struct Case {
        std::string name;
        std::function<void()> apply;
    };
    const std::vector<Case> cases = {
        {"automatic camera switched off", [] { save::isAutoCameraOn.Set(1); }},
        {"turn window over", [] { Globals.iscameramove = true; }},
        {"tracking not started", [&] { rig->StartTrack = false; }},
        {"tracking suspended", [&] { rig->StartTrackLookat = true; }},
        {"auto rotation off", [&] { gm->isAutoRotationOn = false; }},
        {"not in play", [&] { gm->CurrentGamestatus = GameStatus::Start; }},
        {"back to rest on the player's turn", [&] { rig->CameraReset = true; }},
    };
    const Quat rest = rig->transform().rotation();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the status, the turn, StartTrack and iscameramove. The lines after it restore
        // what this call leaves alone, so a case that changes other state needs its own reset
        // here.
        PlayersTurnWithTracking();
        // The stored value is inverted: 0 means the automatic camera is on, 1 means it is off.
        save::isAutoCameraOn.Set(0);
        rig->StartTrackLookat = false;
        rig->CameraReset = false;
        gm->isAutoRotationOn = true;
        rig->transform().SetRotation(rest);
        c.apply();
        Frames(120);
        EXPECT_NEAR(RigYaw(), 0, 1e-3f);
        EXPECT_NEAR(RigPitch(), 30, 1e-3f);
    }
}

// The setting stops the turn but not the zoom: the field of view still goes from the row's 50 to
// 45 while the yaw stays at 0.
TEST_F(CameraTurn, AutomaticCameraOffStillZooms) {
    PlayerPiece({2, 0, -3});
    ComputerPiece(0, {0, 0, 2});
    PlayersTurnWithTracking();
    save::isAutoCameraOn.Set(1);
    rig->CameraZoomInOutBasedOnRequirementAdditional(-5);
    Seconds(3);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 45);
    EXPECT_NEAR(RigYaw(), 0, 1e-3f);
}

TEST_F(CameraTurn, WithTwoComputerSidesOnlyTheFirstTurnSlotTurnsTheRig) {
    PlayerPiece({2, 0, -3});
    ComputerPiece(0, {-1, 0, 2});
    ComputerPiece(1, {1, 0, 2});
    const Quat rest = rig->transform().rotation();
    // The counter reads 1 on the player's turn, side k's turn is k + 2.
    for (int turn : {1, 2, 3}) {
        SCOPED_TRACE(turn);
        PlayersTurnWithTracking();
        gm->currentPlayerTurn = turn;
        // Turns 1, 2 and 3 give side indexes 0, 0 and 1; the max keeps the player's turn from
        // giving -1.
        Globals.CurrentAiPlayerIndex = std::max(turn - 2, 0);
        rig->transform().SetRotation(rest);
        Frames(120);
        // Checks both directions: the rig has to turn on turn 1 and has to stay on turns 2 and 3.
        EXPECT_EQ(std::abs(RigYaw()) > 1, turn == 1);
    }
}

TEST_F(CameraTurn, TurnsOnlyForTheWindowAfterATurnSwitch) {
    PlayerPiece({2, 0, -3});
    ComputerPiece(0, {0, 0, 2});
    PlayersTurnWithTracking();
    // Starts with the window closed, so the check after StartCameraMove shows that the call itself
    // opens it.
    Globals.iscameramove = true;
    rig->StartCameraMove();
    EXPECT_FALSE(Globals.iscameramove);
    Seconds(1);
    EXPECT_LT(RigYaw(), -1);
    // 2.1 seconds have now passed since the call, and the window must have closed by itself. The
    // yaw is recorded after that and has to hold still.
    Seconds(1.1f);
    ASSERT_TRUE(Globals.iscameramove);
    const float yaw = RigYaw();
    Seconds(1);
    EXPECT_FLOAT_EQ(RigYaw(), yaw);
}

TEST_F(CameraTurn, KnockedOutTrackedPieceIsReplacedNextFrameThenTheAnchor) {
    GameObject* a = PlayerPiece({-1, 0, -3});
    GameObject* b = PlayerPiece({1, 0, -3});
    ComputerPiece(0, {0, 0, 2});
    PlayersTurnWithTracking();
    Frames(1);
    GameObject* first = rig->T2.Get();
    // Either piece is a valid first choice, so the test reads which one was taken and does not
    // assume an order.
    ASSERT_TRUE(first == a || first == b);
    GameObject* other = first == a ? b : a;

    KnockOut(first);
    Frames(1);
    EXPECT_EQ(rig->T2.Get(), other);
    EXPECT_EQ(rig->Target2.Get(), other);

    KnockOut(other);
    // No player piece is left in the list, so the rig falls back to its anchor and not to a null
    // target.
    Frames(1);
    ASSERT_TRUE(rig->anchore);
    EXPECT_EQ(rig->T2.Get(), rig->anchore.Get());
}

TEST_F(CameraTurn, HiddenTrackedComputerPieceIsLetGo) {
    GameObject* shooter = ComputerPiece(0, {0, 0, 2});
    GameObject* spare = ComputerPiece(0, {1, 0, 2});
    PlayerPiece({1, 0, -3});
    PlayersTurnWithTracking();
    gm->currentPlayerTurn = 2;
    rig->TrackShooter(shooter);
    Frames(1);
    EXPECT_EQ(rig->Target1.Get(), shooter);
    // The piece is hidden without KnockOut, so it stays in its team list and ForgetTracked is not
    // called. The rig has to notice by itself that it is inactive and move on to the spare.
    shooter->SetActive(false);
    Frames(2);
    EXPECT_EQ(rig->T1.Get(), spare);
}

TEST_F(CameraTurn, PitchRisesWithDistanceBetweenTheIslandLimits) {
    struct Case {
        float minX, maxX, radius, distance, pitch;
    };
    // With limits 30 and 45 and radius 6, a distance of 3 stays at the lower limit, 5 gives 37.5,
    // halfway between them, and 6 and beyond hold at 45.
    const std::vector<Case> cases = {
        {30, 30, 6, 1, 30}, {30, 30, 6, 12, 30},  // equal limits: always 30
        {30, 45, 6, 3, 30}, {30, 45, 6, 5, 37.5f}, {30, 45, 6, 6, 45}, {30, 45, 6, 9, 45},
    };
    const Quat rest = rig->transform().rotation();
    GameObject* piece = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // Takes the previous case's piece away, so the one placed below is the sole candidate to
        // track.
        if (piece) KnockOut(piece);
        rig->ApplyCameraRow(Row(c.minX, c.maxX, c.radius));
        rig->transform().SetRotation(rest);
        piece = PlayerPiece({0, 0, -c.distance});  // straight behind the pivot
        PlayersTurnWithTracking();
        Frames(900);
        EXPECT_NEAR(RigYaw(), 0, 1e-2f);
        EXPECT_NEAR(RigPitch(), c.pitch, 0.05f);
    }
}

TEST_F(CameraTurn, SteepIslandLimitsNeverTipTheViewPastStraightDown) {
    rig->ApplyCameraRow(Row(80, 80, 6));
    PlayerPiece({0, 0, -3});
    PlayersTurnWithTracking();
    Frames(900);
    // The cap applies to the sum of the rig's pitch and the camera's own tilt, so the rig settles
    // at maxViewPitch minus CameraGameRot.x.
    EXPECT_NEAR(RigPitch() + rig->CameraGameRot.x, rig->maxViewPitch, 0.1f);
}

}  // namespace
}  // namespace pf::cameratest
