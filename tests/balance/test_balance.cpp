// The balance report's accounting: rounds read from the event stream (the computer king's
// shots, its shots while its pawns stand, the shots it knocks itself out with) and the goals
// measured on summed records.

#include <gtest/gtest.h>

#include "BalanceReport.h"
#include "RoundTally.h"

namespace pf::balance {
namespace {

using nlohmann::json;

// Builds events and records by hand and checks the figures they are boiled down to. Start, Launch,
// Out and Round make the stream that RoundTally::OnEvent takes in order, each finished round
// becoming one RoundStats in rounds. RoundRecord skips the stream: it makes finished round records
// for Results::Add, from which CheckGoals draws the list that Named searches. Piece ids tie the
// events together, so a later event must use the ids Start gave to the computer's side.
json Start(double t) {
    // One computer side: pawn 1, pawn 2 and king 3.
    return {
        {"ev", "start"},
        {"t", t},
        {"ai", {{{{"id", 1}, {"king", false}}, {{"id", 2}, {"king", false}}, {{"id", 3}, {"king", true}}}}}};
}
// The king flag is given apart from the id and must agree with Start: for the computer's side it
// is true for piece 3 only. Piece 9 is a player's piece, which Start does not list.
json Launch(const char* team, int piece, bool king) {
    return {{"ev", "launch"}, {"team", team}, {"piece", piece}, {"king", king}, {"side", 0}};
}
// Carries no link to a shot, so whose doing a fall was can be told only from the launches before
// it.
json Out(const char* team, int piece) {
    return {{"ev", "out"}, {"team", team}, {"piece", piece}};
}
json Round(double t, const char* result) {
    return {{"ev", "round"}, {"t", t}, {"result", result}};
}

TEST(balance_tally, TheKingsShotsAndSelfKnockOutsAreCountedAsTheyHappen) {
    struct Case {
        const char* name;
        std::vector<json> events;
        // Filled by position: a member put in the middle of RoundStats would shift these values
        // without a compile error where the types convert.
        RoundStats expected;
    };
    // In the first case the round lasts 20 - 1 = 19 s, with two shots, one of them the computer's.
    // Piece 3 goes out after its own launch, which makes one self-knock-out; in the second case a
    // player's launch lies between and the count is 0.
    const Case cases[] = {
        {"the king falls during its own shot",
         {Start(1), Launch("player", 9, false), Launch("ai", 3, true), Out("player", 9), Out("ai", 3),
          Round(20, "win")},
         {true, true, 19, 2, 1, 1, 1, 1, 1}},
        {"the king knocked out by the player's next shot is not its own doing",
         {Start(0), Launch("ai", 3, true), Launch("player", 9, false), Out("ai", 3), Round(12.5, "win")},
         {true, true, 12.5, 2, 1, 1, 0, 1, 1}},
        {"once the pawns are gone the king's shots are not counted as while pawns stand",
         {Start(0), Launch("player", 9, false), Out("ai", 1), Out("ai", 2), Launch("ai", 3, true),
          Launch("ai", 3, true), Round(30, "loss")},
         {true, false, 30, 3, 2, 2, 0, 0, 0}},
        {"a pawn that falls during its own shot is no king's self-knock-out",
         {Start(0), Launch("ai", 1, false), Out("ai", 1), Round(5, "loss")},
         {true, false, 5, 1, 1, 0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoundTally tally;
        for (const json& e : c.events) tally.OnEvent(e);
        // Stops here if the count is wrong, as rounds[0] is read next.
        ASSERT_EQ(tally.rounds.size(), 1u);
        const RoundStats& r = tally.rounds[0];
        const RoundStats& x = c.expected;
        EXPECT_EQ(r.decided, x.decided);
        EXPECT_EQ(r.won, x.won);
        EXPECT_DOUBLE_EQ(r.seconds, x.seconds);
        EXPECT_EQ(r.shots, x.shots);
        EXPECT_EQ(r.aiShots, x.aiShots);
        EXPECT_EQ(r.kingShots, x.kingShots);
        EXPECT_EQ(r.kingSelfOuts, x.kingSelfOuts);
        EXPECT_EQ(r.aiShotsWhilePawns, x.aiShotsWhilePawns);
        EXPECT_EQ(r.kingShotsWhilePawns, x.kingShotsWhilePawns);
    }
}

TEST(balance_tally, ARoundCutShortIsUndecided) {
    RoundTally tally;
    tally.OnEvent(Start(2));
    tally.OnEvent(Launch("ai", 2, false));
    tally.OnEvent(Start(40));  // the next round began without a result
    // The round begun at 40 has no result either; this ends it. The first was ended by the second
    // start, so it lasted 40 - 2 = 38 s.
    tally.CloseOpenRound(50);
    ASSERT_EQ(tally.rounds.size(), 2u);
    EXPECT_FALSE(tally.rounds[0].decided);
    EXPECT_DOUBLE_EQ(tally.rounds[0].seconds, 38);
    EXPECT_FALSE(tally.rounds[1].decided);
}

// A computer win is a record with won false. The king takes 1 of 2 computer shots, exactly the
// half that the goal still allows.
json RoundRecord(int rank, bool won, double seconds) {
    return {{"kind", "round"},
            {"model", "average"},
            {"rank", rank},
            {"decided", true},
            {"won", won},
            {"seconds", seconds},
            {"shots", 4},
            {"ai_shots", 2},
            {"king_shots", 1},
            {"king_self_outs", 0},
            {"ai_shots_while_pawns", 2},
            {"king_shots_while_pawns", 1}};
}

// Matches the beginning of the goal's text, so the rest may change freely. The result refers into
// the caller's vector, which must outlive it.
const Goal& Named(const std::vector<Goal>& goals, const std::string& start) {
    for (const Goal& g : goals)
        if (g.what.rfind(start, 0) == 0) return g;
    // Static, so that the reference stays valid after the return.
    static const Goal none{"missing", "", false};
    ADD_FAILURE() << "no goal " << start;
    return none;
}

TEST(balance_goals, AFallBetweenRanksCountsOnlyPastTheNoise) {
    struct Case {
        const char* name;
        int middleComputerWins;  // of 400 at rank 20, between 10% at rank 1 and 55% at 500
        bool rising;
    };
    // Out of 400 the middle rank gives 30%, 57% or 75%, against 55% at rank 500. The fall of 2
    // points is below the standard error of such a difference, about 3.5 points; the fall of 20 is
    // far beyond it.
    for (const Case& c : {Case{"a steady rise", 120, true}, Case{"a fall inside the noise", 228, true},
                          Case{"a fall past the noise", 300, false}}) {
        SCOPED_TRACE(c.name);
        Results r;
        for (int i = 0; i < 400; ++i) {
            // The first 40 rounds are the computer's, 40 / 400 = 10%; likewise 220 / 400 = 55% at
            // rank 500.
            r.Add(RoundRecord(1, i >= 40, 20));
            r.Add(RoundRecord(20, i >= c.middleComputerWins, 20));
            r.Add(RoundRecord(500, i >= 220, 20));
        }
        const std::vector<Goal> goals = CheckGoals(r);
        EXPECT_TRUE(Named(goals, "computer win rate against average at the lowest rank").met);
        EXPECT_TRUE(Named(goals, "... at the highest rank").met);
        EXPECT_EQ(Named(goals, "... rising with rank").met, c.rising);
        EXPECT_TRUE(Named(goals, "the king takes at most half").met);  // 1 of 2 shots
        EXPECT_TRUE(Named(goals, "the computer's king knocks itself out").met);
    }
}

}  // namespace
}  // namespace pf::balance
