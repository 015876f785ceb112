// The level, the coin tally and how it reaches the balance.

#include <climits>

#include "EconomyFixture.h"
#include "economy/SaveKeys.h"
#include "engine/ui/Text.h"

namespace pf::test {
namespace {

using Score = EconomyTest;

TEST_F(Score, FreshInstallReadsLevelOneNoWinsThemeZeroAndTheAuthoredCoins) {
    EXPECT_EQ(score->CurrentLevel(), 1);
    EXPECT_EQ(ScoreManager::WinCount(), 0);
    EXPECT_EQ(save::LastSelectedGameTheme.Get(), 0);
    EXPECT_EQ(DataHandler::DiamondValue(), Authored().TotalCoin);
    // Showing the authored coins must not save them: the key stays absent until the balance
    // changes.
    EXPECT_FALSE(save::DiamondValue.Has());
}

// The argument of WinPoinsCount is the number of rounds the level needs. The first two calls
// return false and the third returns true, saving the next level and paying the coins in the same
// step.
TEST_F(Score, OnlyTheRoundThatCompletesTheLevelPaysAndTheLevelIsSavedWithIt) {
    const int start = DataHandler::DiamondValue();
    CoinTally& t = *score->tally;
    // Three rounds of 10, 10 and 15 coins; a round change drops its coins.
    for (int round : {10, 10}) {
        t.CurrentRoundDiamond = round;
        EXPECT_FALSE(score->WinPoinsCount(3));
        EXPECT_FALSE(t.isContinuousLevelUp);
        t.CurrentRoundDiamond = 0;
    }
    EXPECT_EQ(score->CurrentLevel(), 1);
    t.CurrentRoundDiamond = 15;
    EXPECT_TRUE(score->WinPoinsCount(3));
    EXPECT_TRUE(t.isContinuousLevelUp);
    // The count of rounds won starts again at 0 for the next level. The tally is 15 and not 35,
    // because the two earlier rounds had their coins dropped before the level was complete.
    EXPECT_EQ(t.LevelContinuouslyWin, 0);
    EXPECT_EQ(t.CurrentTotalDiamonds, 15);
    // Quitting right here keeps both.
    Reopen();
    EXPECT_EQ(save::CurrentLevel.Get(), 2);
    EXPECT_EQ(DataHandler::DiamondValue(), start + 15);
    // One pay event for three rounds: the rounds that did not complete the level paid nothing.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["why"], "level");
    EXPECT_EQ(events[0]["amount"], 15);
    EXPECT_EQ(events[0]["balance"], start + 15);
    // The level-end screen's steps only show the tally now.
    score->AddDiamondToTotalDiamond();
    score->SaveAutomaticData();
    EXPECT_EQ(DataHandler::DiamondValue(), start + 15);
    EXPECT_EQ(Paid(), 15);
}

TEST_F(Score, FirstLevelTopsTheTallyUpSoTheBalanceReachesTwenty) {
    struct Case {
        int balance, tally, expectTally, expectBalance;
    } cases[] = {{5, 3, 15, 20}, {25, 3, 3, 28}, {0, 30, 30, 30}, {19, 0, 1, 20}};
    // The tally becomes the larger of itself and 20 minus the balance. Balance 5 with tally 3
    // gives 15, so the balance ends at 20; balance 25 needs no help, keeps its 3 and ends at 28;
    // balance 0 with tally 30 already passes 20.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "balance " << c.balance << " tally " << c.tally);
        CoinTally t;
        t.isFirstLevel = true;
        t.CurrentTotalDiamonds = c.tally;
        // The score works on this very object, not a copy, which is why the checks can read the
        // raised tally from t.
        score->UseTally(t);
        DataHandler::SetDiamondValue(c.balance);
        score->CoinValueSetUpDirect();
        EXPECT_EQ(t.CurrentTotalDiamonds, c.expectTally);
        score->SaveAutomaticData();
        EXPECT_EQ(DataHandler::DiamondValue(), c.expectBalance);
    }
}

TEST_F(Score, LeavingALostLevelPaysHalfTheTallyAtOnce) {
    auto* text = scene.Create("Coins")->AddComponent<ui::Text>();
    score->coinText = text;
    DataHandler::SetDiamondValue(100);
    score->tally->CurrentTotalDiamonds = 7;
    // Half of 7 is 3 in whole coins, the odd coin being dropped, so a balance of 100 becomes 103.
    score->GameOverCoinValueSetUpDirect();
    score->StartSequence(score->GameOverCoinUpdate());
    // Paid before the counter has moved, the old balance still on show.
    EXPECT_EQ(DataHandler::DiamondValue(), 103);
    EXPECT_EQ(text->text, "100");
    // Long enough for the counter to finish running from the old balance to the new one.
    RunSeconds(1.1f);
    EXPECT_EQ(text->text, "103");
    EXPECT_EQ(Paid(), 3);

    // Nothing earned: nothing paid, nothing animated.
    CoinTally empty;
    score->UseTally(empty);
    text->text = "unchanged";
    score->StartSequence(score->GameOverCoinUpdate());
    RunSeconds(1.1f);
    EXPECT_EQ(text->text, "unchanged");
    // The one event is the payment of 3 from the first half; the empty tally added none.
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(Score, DoublingPaysTheRewardAgainAndShowsItDoubled) {
    auto* reward = scene.Create("Reward")->AddComponent<ui::Text>();
    score->coinRewardText = reward;
    const int start = DataHandler::DiamondValue();
    CoinTally& t = *score->tally;
    t.CurrentRoundDiamond = 40;
    // Completing this one-round level already pays the 40. The doubling then pays 40 more, which
    // makes start + 80, and the label shows the sum of both.
    ASSERT_TRUE(score->WinPoinsCount(1));
    score->StartSequence(score->CoinDoubleAnim());
    RunSeconds(2);
    EXPECT_EQ(DataHandler::DiamondValue(), start + 80);
    EXPECT_EQ(reward->text, "+ 80");
}

TEST_F(Score, StoredLevelOutsideTheRangeReadsAndIsSavedAsTheNearestLevel) {
    struct Case {
        int stored, reads;
    } cases[] = {{501, 500}, {-3, 1}, {0, 1}, {42, 42}};
    for (const Case& c : cases) {
        // Two limits meet here. The key itself turns -3 and 0 into 1 as they are set, but it
        // accepts 501; holding that to 500 is the work of CurrentLevel() and CapLevel().
        save::CurrentLevel.Set(c.stored);
        EXPECT_EQ(score->CurrentLevel(), c.reads) << c.stored;
        // Reading the level only limits the answer. CapLevel also writes the limited value back,
        // so the saved 501 becomes 500.
        score->CapLevel();
        EXPECT_EQ(save::CurrentLevel.Get(), c.reads) << c.stored;
    }
}

TEST_F(Score, BalanceNeitherOverflowsNorGoesNegative) {
    DataHandler::SetDiamondValue(INT_MAX - 5);
    EXPECT_EQ(DataHandler::AddDiamonds(100), INT_MAX);
    // The amount is 64 bits wide, since -INT_MAX - 50 does not fit an int. The balance is INT_MAX
    // at this point, so the sum is -50 and stops at 0.
    EXPECT_EQ(DataHandler::AddDiamonds(-int64_t(INT_MAX) - 50), 0);
    save::DiamondValue.Set(-40);  // as a tampered file could hold
    EXPECT_EQ(DataHandler::DiamondValue(), 0);
    CoinTally& t = *score->tally;
    t.CurrentTotalDiamonds = INT_MAX - 1;
    // The tally is one short of INT_MAX, so these coins overflow an int even before the multiplier
    // counts; the sum must stop at INT_MAX.
    t.CurrentRoundDiamond = INT_MAX;
    t.DiamondBonusMultiplier = 3;
    score->AddDiamondToTotalDiamond();
    EXPECT_EQ(t.CurrentTotalDiamonds, INT_MAX);
}

// Rows are ordered by level and the last one not above the level wins: level 9 has passed 5 but
// not 10 and gets 20. Level 0 is below the first row and gets 0, while 50 stays on the last row.
TEST_F(Score, RewardedCoinValueIsTheLastRowReachedByTheLevel) {
    score->diamondSetup = {{"a", 1, 10}, {"b", 5, 20}, {"c", 10, 30}};
    struct Case {
        int level, coins;
    } cases[] = {{0, 0}, {4, 10}, {5, 20}, {9, 20}, {50, 30}};
    for (const Case& c : cases) EXPECT_EQ(score->GiveMECoinValue(c.level), c.coins) << c.level;
}

TEST_F(Score, ExtraCoinsArePaidAtOnceAndTheWinCountIsShown) {
    auto* wins = scene.Create("Wins")->AddComponent<ui::Text>();
    score->WinCountText = wins;
    ScoreManager::AddWinCount();
    ScoreManager::AddWinCount();
    score->SetWinCount();
    EXPECT_EQ(wins->text, "2");
    const int start = DataHandler::DiamondValue();
    score->StartSequence(score->ExtraCoinHomeAnimation(score->GiveMECoinValue(1)));
    // No frame has run since the sequence started, so the coins are paid in its first step and
    // would survive quitting during the animation.
    EXPECT_EQ(DataHandler::DiamondValue(), start + tables.diamondSetup[0].coinValue);
    EXPECT_EQ(events.back()["why"], "extra");
}

}  // namespace
}  // namespace pf::test
