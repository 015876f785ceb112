// The player's flick through the input layer: which pulls launch, the launch force,
// releases that must do nothing, and what the aim line and the pulled-back body show.

#include <gtest/gtest.h>

#include <algorithm>

#include "MatchFixture.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "match/GameManager.h"
#include "pieces/PieceTables.h"
#include "pieces/PlayerController.h"

namespace pf::matchtest {
namespace {

using match_flick = MatchFixture;

Vec3 ForceOf(const Json& launch) {
    const Json& f = launch["force"];
    return {f[0].get<float>(), f[1].get<float>(), f[2].get<float>()};
}

TEST_F(match_flick, OnlyAPullLongerThanTheMinimumLaunches) {
    struct Case {
        const char* name;
        float beyondMinimum;
        bool launches;
    };
    const Case cases[] = {
        {"just under the minimum cancels and keeps the turn", -0.03f, false},
        {"just over the minimum launches", 0.03f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(2);
        Start(0);
        ASSERT_TRUE(RunUntilPlayerCanShoot());
        PlayerController& pawn = *PlayerPawns()[0];
        const float L = m.gm->MinimumForceMagnitude + c.beyondMinimum;
        Flick(pawn, {0, 0, L});
        ASSERT_NEAR(glm::length(pawn.Direction), L, 0.005f);

        // Launched or not, the release records who let go.
        EXPECT_EQ(m.gm->lastFire, 99);
        EXPECT_EQ(m.gm->lastShootPlayerController.Get(), &pawn);
        EXPECT_EQ(pawn.StartPosition, Vec3(0.f));
        EXPECT_EQ(Events("launch").size(), c.launches ? 1u : 0u);
        EXPECT_EQ(m.gm->isSwitched, !c.launches);

        RunSeconds(4);
        if (c.launches) {
            EXPECT_EQ(Turns(), (std::vector<std::string>{"player", "ai0"}));
        } else {
            EXPECT_EQ(Turns(), std::vector<std::string>{"player"});
            EXPECT_EQ(m.gm->currentPlayerTurn, 1);
            // Still the player's shot: a proper pull now goes.
            ASSERT_TRUE(RunUntilPlayerCanShoot(1));
            Flick(pawn, {0, 0, 2});
            EXPECT_EQ(Events("launch").size(), 1u);
        }
    }
}

TEST_F(match_flick, TheForceGrowsWithThePullUpToTheCapAndReadsTheTablesOfThePiece) {
    struct Case {
        const char* name;
        bool king;
        float pull;
        bool critical;
        float factor;  // the pull's share of the force
    };
    const Case cases[] = {
        {"a pawn's pull under the cap", false, 6, false, 6},
        {"a pull past the cap gives the force of the cap", false, 12, false, 10},
        {"a longer one gives the same", false, 20, false, 10},
        {"a critical piece adds its extra power beyond the cap", false, 14, true, 30},
        {"a critical piece adds it to a short pull", false, 4, true, 24},
        {"the king uses the king's column", true, 12, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(4);
        // A king's value unlike every pawn column, so the column read is plain to see.
        DragClass& row = m.gm->DragForce[0];
        row.DragforcePlayerBoss = 45;
        ASSERT_EQ(std::count(row.DragforcePlayer.begin(), row.DragforcePlayer.end(), 45.f), 0);
        ASSERT_LE(row.LevelIndex, 1);
        ASSERT_GT(m.gm->DragForce[1].LevelIndex, 1);
        Start(0);
        ASSERT_TRUE(RunUntilPlayerCanShoot());
        PlayerController& piece = c.king ? *PlayerKing() : *PlayerPawns()[0];
        piece.IsCritical = c.critical;
        const Vec3 pull(0, 0, -c.pull);  // backwards: the finger goes up the screen
        Flick(piece, pull);
        ASSERT_NEAR(glm::length(piece.Direction), c.pull, 0.005f);

        const std::vector<Json> launches = Events("launch");
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0]["piece"], piece.pieceId);
        // The first game level: the drag row at or below it, the first-level speeds.
        const PieceTables& t = PieceTables::Get();
        const int level = piece.CurrentLevel;
        const float D = c.king ? row.DragforcePlayerBoss : row.DragforcePlayer[size_t(level)];
        const float mass = t.StoneDetailsBasedOnStoneLevel[size_t(level)].Mass;
        const float S = t.FirstLevelPlayerStoneDetailsBasedOnStoneLevel[size_t(level)].SpeedMultiplier;
        // The table's factor is for the nominal pull; one under the cap counts as measured.
        const float a = c.factor + (c.pull < 10 ? glm::length(piece.Direction) - c.pull : 0.f);
        const float expected = a * D * mass * S;
        const Vec3 force = ForceOf(launches[0]);
        EXPECT_NEAR(glm::length(force), expected, expected * 1e-4f);
        EXPECT_NEAR(glm::dot(glm::normalize(force), glm::normalize(pull)), 1.f, 1e-5f);
        EXPECT_EQ(piece.IsCriticaltext, c.critical);
    }
}

TEST_F(match_flick, PiecesOfDifferentMassLeaveWithTheSameSpeed) {
    float speeds[2] = {0, 0};
    float forces[2] = {0, 0};
    const float masses[2] = {1, 3};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(masses[i]);
        Boot(6);
        Start(0);
        ASSERT_TRUE(RunUntilPlayerCanShoot());
        PlayerController& pawn = *PlayerPawns()[0];
        pawn.rb()->mass = masses[i];
        Flick(pawn, {0, 0, -5});
        ASSERT_EQ(Events("launch").size(), 1u);
        forces[i] = glm::length(ForceOf(Events("launch")[0]));
        ASSERT_TRUE(RunUntil([&] { return glm::length(pawn.rb()->velocity()) > 0.1f; }, 5));
        speeds[i] = glm::length(pawn.rb()->velocity());
    }
    EXPECT_NEAR(forces[1] / forces[0], 3.f, 1e-4f);
    EXPECT_NEAR(speeds[1], speeds[0], speeds[0] * 0.01f);
}

TEST_F(match_flick, AReleaseWhileAnythingMovesShootsNothingButEndsTheTouch) {
    Start(0);
    ASSERT_TRUE(RunUntilPlayerCanShoot());
    PlayerController& pawn = *PlayerPawns()[0];
    PressAndHold(pawn, {0, 0, 3});
    ASSERT_TRUE(pawn.aimVisible);
    ASSERT_NE(pawn.StartPosition, Vec3(0.f));
    ASSERT_TRUE(m.gm->isplayertouchDown);

    // A computer pawn drifts towards the player's side; the arena is not at rest.
    SidePawns(0)[1]->rb()->SetVelocity({0, 0, -0.8f});
    Frames(2);
    ASSERT_FALSE(m.gm->steady);
    ReleaseNow();

    EXPECT_FALSE(pawn.aimVisible);
    EXPECT_TRUE(Events("launch").empty());
    EXPECT_EQ(m.gm->lastFire, 1);
    EXPECT_FALSE(m.gm->lastShootPlayerController);
    EXPECT_TRUE(m.gm->isSwitched);
    EXPECT_EQ(m.gm->currentPlayerTurn, 1);
    // The finger is up: the touch is over, so once everything rests every piece is offered
    // again, not only the one that was held (which may sit where no finger can press it).
    EXPECT_FALSE(m.gm->isplayertouchDown);
    EXPECT_EQ(pawn.StartPosition, Vec3(0.f));
    ASSERT_TRUE(RunUntilPlayerCanShoot(600));
    Frames(1);  // the markers follow the rest a frame later
    for (PlayerController* p : m.gm->PlayerPieces()) EXPECT_TRUE(p->turnMarkerShown()) << p->pieceId;
    PlayerController& other = *PlayerPawns()[1];
    Flick(other, {0, 0, 2});
    ASSERT_EQ(Events("launch").size(), 1u);
    EXPECT_EQ(Events("launch")[0]["piece"], other.pieceId);
}

TEST_F(match_flick, TheHeldPieceSettlingFromItsOwnTurnDoesNotVoidTheRelease) {
    // A piece resting at a slight lean (on a lip of the island, on a fragment) was set
    // straight by every drag frame's turn, and woke up settling again: with its own motion
    // counted as the arena moving, every release did nothing and the turn never ended.
    Start(0);
    ASSERT_TRUE(RunUntilPlayerCanShoot());
    PlayerController& pawn = *PlayerPawns()[0];
    PressAndHold(pawn, {0, 0, 3});
    pawn.rb()->SetVelocity({0.3f, -0.1f, 0});
    Frames(1);
    ASSERT_FALSE(m.gm->steady);
    ReleaseNow();
    ASSERT_EQ(Events("launch").size(), 1u);
    EXPECT_EQ(Events("launch")[0]["piece"], pawn.pieceId);
    RunSeconds(4);
    EXPECT_EQ(Turns(), (std::vector<std::string>{"player", "ai0"}));
}

TEST_F(match_flick, TurningToTheAimKeepsThePiecesLean) {
    Start(0);
    ASSERT_TRUE(RunUntilPlayerCanShoot());
    PlayerController& pawn = *PlayerPawns()[0];
    const Vec3 here = pawn.transform().position();
    const Quat lean = glm::angleAxis(glm::radians(3.f), glm::normalize(Vec3(1, 0, 0.4f)));
    for (const Vec3 towards : {Vec3(1, 0, 0), Vec3(-2, 0, 1), Vec3(0, 0, -1), Vec3(0.3f, 0, 5)}) {
        SCOPED_TRACE(testing::Message() << towards.x << ", " << towards.z);
        pawn.transform().SetRotation(lean * glm::angleAxis(glm::radians(70.f), kUp));
        const Vec3 upBefore = pawn.transform().up();
        pawn.TurnToFace(here + towards);
        // Only the heading changes: the piece's axis (its lean) stays where it was.
        EXPECT_NEAR(glm::dot(pawn.transform().up(), upBefore), 1.f, 1e-6f);
        const Vec3 facing = glm::normalize(Flat(pawn.transform().forward()));
        EXPECT_NEAR(glm::dot(facing, glm::normalize(towards)), 1.f, 1e-3f);
    }
}

TEST_F(match_flick, AnIgnoredReleaseOnAPieceThatThenLeavesDoesNotLockThePlayerOut) {
    Start(0);
    ASSERT_TRUE(RunUntilPlayerCanShoot());
    PlayerController& pawn = *PlayerPawns()[0];
    PressAndHold(pawn, {0, 0, 3});
    SidePawns(0)[1]->rb()->SetVelocity({0, 0, -0.8f});
    Frames(2);
    ReleaseNow();  // ignored: the arena moves
    ASSERT_TRUE(Events("launch").empty());
    // The touched piece is knocked out before the player tries again.
    PushOutward(pawn);
    ASSERT_TRUE(RunUntil([&] { return Events("out").size() == 1; }, 120));

    ASSERT_TRUE(RunUntilPlayerCanShoot(600));
    PlayerController& other = *PlayerPawns()[0];
    ASSERT_NE(&other, &pawn);
    EXPECT_TRUE(other.turnMarkerShown());
    Flick(other, {0, 0, 2});
    EXPECT_EQ(Events("launch").size(), 1u);
}

TEST_F(match_flick, TheAimLineAndThePulledBackBodyFollowThePullWithinTheirCaps) {
    struct Case {
        const char* name;
        float pull;  // < 0: that far under the minimum
        bool line;   // the line reaches out (else it collapses onto the piece)
    };
    const Case cases[] = {
        {"a small pull: collapsed line, the body follows the finger", 0.3f, false},
        {"just under the minimum: still collapsed", -0.03f, false},
        {"past the minimum: the pull plus the extra length", 3, true},
        {"a long pull: the line stops at its cap", 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(8);
        Start(0);
        ASSERT_TRUE(RunUntilPlayerCanShoot());
        PlayerController& pawn = *PlayerPawns()[0];
        GameObject* body = pawn.Slot(PlayerController::kSkinHolderSlot);
        ASSERT_NE(body, nullptr);
        const GameManager& gm = *m.gm;
        const float L = c.pull > 0 ? c.pull : gm.MinimumForceMagnitude + c.pull;
        // One drag frame: the piece turns round to face the aim in it, and the pulled-back
        // body must already be in place.
        PressAndHold(pawn, {0, 0, -L}, 1);
        ASSERT_NEAR(glm::length(pawn.Direction), L, 0.005f);

        // The line starts at the piece (as it stood for the last drag; resting pucks jitter
        // by a millimetre).
        const Vec3 here = pawn.transform().position();
        const Vec3 along = glm::normalize(pawn.Direction);
        EXPECT_TRUE(pawn.aimVisible);
        EXPECT_NEAR(glm::distance(pawn.aimStart, here), 0.f, 0.005f);
        if (c.line) {
            const float length =
                (std::min(L, gm.MaxTrajectorymagnitude) + pawn.AimMAXMagnitude) * gm.TrajectoryMultiplayer;
            EXPECT_NEAR(glm::distance(pawn.aimEnd, pawn.aimStart), length, 0.005f);
            EXPECT_NEAR(glm::dot(glm::normalize(pawn.aimEnd - pawn.aimStart), along), 1.f, 1e-5f);
            EXPECT_FLOAT_EQ(pawn.aimEnd.y, pawn.aimStart.y);
        } else {
            EXPECT_EQ(pawn.aimEnd, pawn.aimStart);
        }
        // Only the look is pulled back, never further than its cap.
        const Vec3 pulled = body->transform().position() - here;
        EXPECT_NEAR(glm::length(pulled), std::min(L, gm.maxStreachingMagnitude), 0.005f);
        EXPECT_NEAR(glm::dot(glm::normalize(pulled), -along), 1.f, 1e-4f);

        // A release counts only once everything rests again.
        ASSERT_TRUE(RunUntil([&] { return m.gm->steady; }, 30));
        ReleaseNow();
        EXPECT_FALSE(pawn.aimVisible);
        EXPECT_NEAR(glm::distance(body->transform().position(), pawn.transform().position()), 0.f, 1e-5f);
    }
}

}  // namespace
}  // namespace pf::matchtest
