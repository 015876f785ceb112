// How a round is decided: a king out takes its whole side out, the player's king out
// is a loss at once, a decided round stays decided, and a late fall of the player's
// king undoes a round win that did not finish the level.

#include <gtest/gtest.h>

#include <optional>

#include "MatchFixture.h"
#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "levels/ArenaTables.h"
#include "levels/LevelTables.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "pieces/OpponentAI.h"
#include "pieces/PlayerController.h"

namespace pf::matchtest {
namespace {

using match_rounds = MatchFixture;

// The "out" event of a piece, if it left play.
std::optional<Json> OutOf(const std::vector<Json>& outs, int pieceId) {
    // Gives the first match as a copy, so the result outlives the temporary list that callers pass
    // in. An empty list or an unknown id gives nullopt, which callers test with has_value() before
    // reading a field.
    for (const Json& e : outs)
        if (e["piece"] == pieceId) return e;
    return std::nullopt;
}

// Keeps the results in the order they were logged, so comparing the whole vector checks how many
// decisions there were as well as their order: a win that is later undone reads {"win", "loss"},
// not just "loss".
std::vector<std::string> Results(const MatchFixture& f) {
    std::vector<std::string> out;
    for (const Json& e : f.Events("round")) out.push_back(e["result"]);
    return out;
}

TEST_F(match_rounds, AComputerKingOutTakesItsWholeSideOutASecondLater) {
    struct Case {
        const char* name;
        int layout;
        int side;
        bool roundWon;  // it was the last side standing
    };
    const Case cases[] = {
        {"the only side: the round is won with its pawns still standing", 0, 0, true},
        {"one of two sides: the other plays on", 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts anew: the first one logs a win, yet the second expects an empty result
        // list.
        Boot(3);
        Start(c.layout);
        ASSERT_TRUE(RunUntilPlayerCanShoot());
        PlayerController* king = SideKing(c.side);
        // Collected before the push because the side's lists are empty by the end. The pointers
        // are read again after the side is out, so the test relies on the pawns being deactivated,
        // not destroyed.
        std::vector<PlayerController*> pawns = SidePawns(c.side);
        ASSERT_NE(king, nullptr);
        ASSERT_FALSE(pawns.empty());
        const int kingId = king->pieceId;
        PushOutward(*king);
        ASSERT_TRUE(RunUntil([&] { return OutOf(Events("out"), kingId).has_value(); }, 120));
        // All later checks are timed from this event, not from the push, since the king needs some
        // time to leave play.
        const double out = (*OutOf(Events("out"), kingId))["t"];

        // Just before the second is up the pawns still stand for their side.
        RunUntil([&] { return Time::time >= out + 0.9; }, 120);
        // The count equals the pawns alone: the king has already left the list, but no pawn has.
        EXPECT_EQ(m.gm->PlayerTeam1[size_t(c.side)].AiTeam.size(), pawns.size());
        EXPECT_TRUE(Results(*this).empty());

        RunUntil([&] { return Time::time >= out + 1.1; }, 120);
        // The game manager and the opponent AI each hold a list of the side's pieces, and both
        // must be emptied.
        EXPECT_TRUE(m.gm->PlayerTeam1[size_t(c.side)].AiTeam.empty());
        EXPECT_TRUE(m.ai->PlayerTeam[size_t(c.side)].aiTeams.empty());
        for (auto* p : pawns) EXPECT_FALSE(p->gameObject().activeSelf()) << "pawn " << p->pieceId;
        if (c.roundWon) {
            ASSERT_EQ(Results(*this), std::vector<std::string>{"win"});
            // The win may not come before the full second; the small margin absorbs rounding in
            // the clock. The check at 1.1 seconds bounds it from above.
            EXPECT_GE(Events("round")[0]["t"].get<double>(), out + 1.0 - 1e-6);
            EXPECT_TRUE(m.gm->isWin);
        } else {
            EXPECT_TRUE(Results(*this).empty());
            EXPECT_EQ(m.gm->CurrentGamestatus, GameStatus::Playing);
            // With two sides, 1 - side is the other one: side 1 went out, so side 0 must still
            // have pieces.
            EXPECT_FALSE(m.gm->AiPieces(1 - c.side).empty());
        }
    }
}

TEST_F(match_rounds, AKingOutOnItsOwnSidesTurnPassesTheTurnWithoutAShot) {
    m.ai->MaxMAgnitude = 1;
    Start(2);
    ASSERT_TRUE(RunUntilPlayerCanShoot());
    ShortShot();
    ASSERT_TRUE(RunUntil([&] { return Turns().size() == 2; }, 600));
    ASSERT_EQ(Turns().back(), "ai0");
    PlayerController* king = SideKing(0);
    ASSERT_NE(king, nullptr);
    const int kingId = king->pieceId;
    // Pushed as soon as the side's turn begins, before it has shot.
    PushOutward(*king);

    ASSERT_TRUE(RunUntil([&] { return Turns().size() == 3; }, 600));
    EXPECT_EQ(Turns().back(), "ai1");
    const std::optional<Json> out = OutOf(Events("out"), kingId);
    ASSERT_TRUE(out.has_value());
    const double passed = Events("turn").back()["t"].get<double>() - (*out)["t"].get<double>();
    // The turn waits for the same second that takes the side out, then moves on within two frames.
    EXPECT_GE(passed, 1.0 - 1e-6);
    EXPECT_LE(passed, 1.0 + 2 * kFrame);
    // The run stopped as the third turn began, so even the next side cannot have shot yet and no
    // computer launch at all is allowed.
    for (const Json& e : Events("launch")) EXPECT_NE(e["team"], "ai") << e.dump();
}

TEST_F(match_rounds, ThePlayersKingOutIsALossAtOnceWhatEverPawnsRemain) {
    Start(0);
    ASSERT_TRUE(RunUntilPlayerCanShoot());
    PlayerController* king = PlayerKing();
    ASSERT_NE(king, nullptr);
    const int kingId = king->pieceId;
    PushOutward(*king);
    ASSERT_TRUE(RunUntil([&] { return !Results(*this).empty(); }, 120));
    EXPECT_EQ(Results(*this), std::vector<std::string>{"loss"});
    const std::optional<Json> out = OutOf(Events("out"), kingId);
    ASSERT_TRUE(out.has_value());
    // Same frame: the player's king gets none of the one-second delay a computer king has.
    EXPECT_EQ((*out)["frame"], Events("round")[0]["frame"]);
    // Pawns still in play show that the king alone caused the loss.
    EXPECT_EQ(PlayerPawns().size(), 3u);
    EXPECT_FALSE(m.gm->isWin);
}

TEST_F(match_rounds, ASecondDecisionInTheSameRoundChangesNothing) {
    struct Case {
        const char* name;
        bool playerWins;
    };
    for (const Case& c : {Case{"after a win", true}, Case{"after a loss", false}}) {
        SCOPED_TRACE(c.name);
        Boot(5);
        Start(0);
        ASSERT_TRUE(RunUntilPlayerCanShoot());
        PushOutward(c.playerWins ? *SideKing(0) : *PlayerKing());
        ASSERT_TRUE(RunUntil([&] { return !Results(*this).empty(); }, 240));
        // Read after the first decision, so the later comparison catches a second count in either
        // case.
        const int wins = Globals.WinRoundCount;
        const int saved = save::WinCount.Get();

        // Both calls are made in each case; neither may log a result, flip isWin or change a
        // counter.
        m.gm->WinTeam2();
        m.gm->WinTeam1();
        Frames(2);
        EXPECT_EQ(Results(*this), std::vector<std::string>{c.playerWins ? "win" : "loss"});
        EXPECT_EQ(m.gm->isWin, c.playerWins);
        EXPECT_EQ(Globals.WinRoundCount, wins);
        EXPECT_EQ(save::WinCount.Get(), saved);
    }
}

TEST_F(match_rounds, ThePlayersKingFallingAfterARoundWinUndoesItUnlessTheLevelIsWon) {
    struct Case {
        const char* name;
        int roundsToWin;
        std::vector<std::string> results;
        bool won;
    };
    const Case cases[] = {
        {"the win completed the level: nothing changes", 1, {"win"}, true},
        {"more rounds to go: the win becomes a loss", 2, {"win", "loss"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(5);
        // Replaced after Boot and before Start, so the round is played under this entry. With 1
        // round to win the first win finishes the level; with 2 there is still one to go.
        LevelTables::Get().RoundDetailsG4 = {{"", 0, c.roundsToWin}};
        Start(0);
        ASSERT_TRUE(RunUntilPlayerCanShoot());
        PushOutward(*SideKing(0));
        ASSERT_TRUE(RunUntil([&] { return !Results(*this).empty(); }, 240));
        ASSERT_EQ(Results(*this), std::vector<std::string>{"win"});
        // The win has just been counted, so taking 1 off gives the total before it. If the saved
        // total now reads 1, this is 0, and the end value must be 1 for a win that stands or 0 for
        // one undone.
        const int savedBefore = save::WinCount.Get() - 1;

        PlayerController* king = PlayerKing();
        ASSERT_NE(king, nullptr);
        const int kingId = king->pieceId;
        PushOutward(*king);
        ASSERT_TRUE(RunUntil([&] { return OutOf(Events("out"), kingId).has_value(); }, 120));
        // One more frame, so a result logged just after the out event is still seen.
        Frames(1);
        EXPECT_EQ(Results(*this), c.results);
        EXPECT_EQ(m.gm->isWin, c.won);
        // A win that became a loss is no longer counted, here or in the saved total.
        EXPECT_EQ(Globals.WinRoundCount, c.won ? 1 : 0);
        EXPECT_EQ(save::WinCount.Get(), savedBefore + (c.won ? 1 : 0));

        // The round-end flow runs once and counts the result as it finally stands.
        ASSERT_TRUE(RunUntil([&] { return runner->rounds == 1; }, 300));
        // Running on gives a second pass of the round-end flow the chance to show; roundChanges
        // must still be 1.
        RunSeconds(4);
        EXPECT_EQ(runner->roundChanges, 1);
        EXPECT_EQ(runner->playerWins, c.won ? 1 : 0);
        EXPECT_EQ(runner->computerWins, c.won ? 0 : 1);
    }
}

}  // namespace
}  // namespace pf::matchtest
