// Who shoots next: the player, then each computer side with pieces left, in order,
// then the player again.

#include <gtest/gtest.h>

#include <algorithm>

#include "MatchFixture.h"
#include "engine/physics/Rigidbody.h"
#include "levels/ArenaTables.h"
#include "match/GameManager.h"
#include "pieces/OpponentAI.h"
#include "pieces/PlayerController.h"

namespace pf::matchtest {
namespace {

using match_turns = MatchFixture;

TEST_F(match_turns, FollowTheSidesInOrderAndComeBackToThePlayer) {
    struct Case {
        const char* name;
        int layout;
        std::vector<std::string> turns;
    };
    const Case cases[] = {
        {"one side alternates with the player", 0, {"player", "ai0", "player", "ai0", "player"}},
        {"two sides take their turns in order",
         2,
         {"player", "ai0", "ai1", "player", "ai0", "ai1", "player"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(7);
        m.ai->MaxMAgnitude = 1;  // feeble computer shots: nothing leaves the island
        Start(c.layout);
        PlayUntil([&] { return Turns().size() == c.turns.size(); }, 3000);
        EXPECT_EQ(Turns(), c.turns);
        EXPECT_FALSE(RoundOver());
    }
}

TEST_F(match_turns, ASideWithoutPiecesIsPassedOverInTheSameSwitch) {
    m.ai->MaxMAgnitude = 1;
    Start(2);
    ASSERT_TRUE(RunUntilPlayerCanShoot());
    // Side 0 loses its king; a second later it is out of the round with its pawns.
    PlayerController* king = SideKing(0);
    ASSERT_NE(king, nullptr);
    PushOff(*king, {-1, 0, 0.4f});
    RunSeconds(1.5);
    ASSERT_TRUE(m.ai->PlayerTeam[0].aiTeams.empty());
    ASSERT_FALSE(RoundOver());

    ASSERT_TRUE(RunUntilPlayerCanShoot());
    const size_t before = Turns().size();
    ShortShot();
    PlayUntil([&] { return Turns().size() == before + 3; }, 3000);
    EXPECT_EQ(Turns(), (std::vector<std::string>{"player", "ai1", "player", "ai1"}));
}

TEST_F(match_turns, ThePlayerGetsOneShotPerTurnEvenWhileTheSwitchWaits) {
    m.ai->MaxMAgnitude = 1;
    Start(0);
    ASSERT_TRUE(RunUntilPlayerCanShoot());
    PlayerController& pawn = *PlayerPawns()[0];
    ShortShot();
    // Everything rests again and the switch is on its way, still the player's turn.
    ASSERT_TRUE(RunUntil([&] { return m.gm->steady && m.gm->isSwitched; }, 300));
    ASSERT_EQ(m.gm->currentPlayerTurn, 1);
    Flick(pawn, {0, 0, -2});
    EXPECT_EQ(Events("launch").size(), 1u);

    // The turn order holds: the computer shoots in its own turn, then the player again.
    PlayUntil([&] { return Turns().size() == 3; }, 1800);
    EXPECT_EQ(Turns(), (std::vector<std::string>{"player", "ai0", "player"}));
    const std::vector<Json> launches = Events("launch");
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[1]["team"], "ai");
    EXPECT_GT(launches[1]["frame"].get<int>(), Events("turn")[1]["frame"].get<int>());
    EXPECT_LT(launches[1]["frame"].get<int>(), Events("turn")[2]["frame"].get<int>());
}

TEST_F(match_turns, ASideLeftWithoutAShooterWhileItWaitsStillPassesTheTurn) {
    // Side 0 has no king, so losing its pawns does not take it out of the round.
    ArenaTables::Get().LevelPrefab[0].sides = {SpawnSide{true,
                                                         {SpawnSpot{{-1.6f, 0.2f, 1.0f}, 180, 1, true},
                                                          SpawnSpot{{-0.6f, 0.2f, 1.6f}, 180, 1, true}}},
                                               SpawnSide{true,
                                                         {SpawnSpot{{1.2f, 0.2f, 1.0f}, 180, 1, true},
                                                          SpawnSpot{{0.8f, 0.2f, 2.2f}, 180, 0, true}}}};
    m.ai->MaxMAgnitude = 1;
    Start(0);
    ASSERT_TRUE(RunUntilPlayerCanShoot());
    ShortShot();
    ASSERT_TRUE(RunUntil([&] { return Turns().size() == 2; }, 600));
    ASSERT_EQ(Turns().back(), "ai0");
    // Its pawns go before it has chosen a shooter.
    for (PlayerController* p : SidePawns(0)) PushOutward(*p);

    PlayUntil([&] { return Turns().size() == 4; }, 1800);
    EXPECT_EQ(Turns(), (std::vector<std::string>{"player", "ai0", "ai1", "player"}));
    for (const Json& e : Events("launch")) EXPECT_FALSE(e["team"] == "ai" && e["side"] == 0) << e.dump();
}

TEST_F(match_turns, ASideKnockedOutDuringItsOwnTurnPassesTheTurnOnce) {
    // Pushed out at several points of its shot: whether it gives up for want of a shooter,
    // loses its chosen shooter or is passed over when its king's second is up, it does not
    // shoot and the turn moves on once, so the next side shoots in its own turn.
    for (double delay : {0.0, 0.4, 0.8, 1.2}) {
        SCOPED_TRACE(delay);
        Boot(16);
        m.ai->MaxMAgnitude = 1;
        Start(2);
        ASSERT_TRUE(RunUntilPlayerCanShoot());
        ShortShot();
        ASSERT_TRUE(RunUntil([&] { return Turns().size() == 2; }, 600));
        RunSeconds(delay);
        for (PlayerController* p : SidePawns(0)) PushOutward(*p);
        PushOutward(*SideKing(0));

        PlayUntil([&] { return Turns().size() == 4; }, 1800);
        ASSERT_EQ(Turns(), (std::vector<std::string>{"player", "ai0", "ai1", "player"}));
        const std::vector<Json> turns = Events("turn");
        std::vector<Json> computerShots;
        for (const Json& e : Events("launch"))
            if (e["team"] == "ai") computerShots.push_back(e);
        ASSERT_EQ(computerShots.size(), 1u);
        EXPECT_EQ(computerShots[0]["side"], 1);
        EXPECT_GT(computerShots[0]["frame"].get<int>(), turns[2]["frame"].get<int>());
        EXPECT_LT(computerShots[0]["frame"].get<int>(), turns[3]["frame"].get<int>());
    }
}

TEST_F(match_turns, TheTurnPassesOnlyOnceTheShotHasPlayedOut) {
    // Frames and physics steps do not line up (60 against 50 a second): release in each
    // phase, so one release lands in a frame without a step, before the force has acted.
    for (int phase = 0; phase < 6; ++phase) {
        SCOPED_TRACE(phase);
        Boot(14);
        Start(0);
        ASSERT_TRUE(RunUntilPlayerCanShoot());
        Frames(phase);
        float fastest = -1;
        onEvent = [&](const Json& e) {
            if (e["ev"] != "turn" || e["who"] != "ai") return;
            for (auto* p : m.gm->AllPieces()) fastest = std::max(fastest, glm::length(p->rb()->velocity()));
        };
        Flick(*PlayerPawns()[1], {0, 0, 2});
        ASSERT_EQ(Events("launch").size(), 1u);
        ASSERT_TRUE(RunUntil([&] { return Turns().size() == 2; }, 600));
        EXPECT_LE(fastest, m.gm->RestSpeed());
    }
}

TEST_F(match_turns, WithNoComputerSideEverySwitchGivesThePlayerTheTurn) {
    // A layout whose only side stays out: the island holds the player's pieces alone.
    ArenaTables::Get().LevelPrefab[0].sides[0].active = false;
    Start(0);
    ASSERT_TRUE(RunUntil([&] { return !Turns().empty(); }, 600));
    EXPECT_EQ(Turns(), std::vector<std::string>{"player"});
    EXPECT_TRUE(m.ai->PlayerTeam.empty());
    // Nobody to beat: the round is the player's at once.
    Frames(1);
    ASSERT_TRUE(RoundOver());
    EXPECT_TRUE(m.gm->isWin);
    for (int i = 0; i < 3; ++i) {
        m.gm->SwitchTurn(0);
        EXPECT_EQ(m.gm->currentPlayerTurn, 1);
    }
    EXPECT_EQ(Events("launch").size(), 0u);
}

}  // namespace
}  // namespace pf::matchtest
