// The level-end screens through the real flow and the pointer: which buttons show on the
// win and the loss screens with and without a video and by level, the rating popup, the
// guards against a second press, the tally shown once, and the reward fill bar.

#include <gtest/gtest.h>

#include <algorithm>

#include "ScreensRun.h"
#include "economy/DataHandler.h"
#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "levels/LevelRounds.h"
#include "levels/LevelTables.h"
#include "match/Globals.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"
#include "ui/UIManager.h"

namespace pf::screenstest {
namespace {

using Strings = std::vector<std::string>;

int RoundsOf(int level) {
    return LevelRounds::Target(LevelTables::Get().RoundDetailsG4, level);
}

// Plays `level` to its win screen: the rounds won with the next-round popup between them.
void WinLevel(ScreensRun& r, int level) {
    const int rounds = RoundsOf(level);
    for (int k = 0; k < rounds; ++k) {
        r.DecideRound(true);
        if (k + 1 < rounds) {
            ASSERT_TRUE(r.RunUntilShown(ScreenManager::kNextRound)) << "round " << k;
            r.Frames(30);
            ASSERT_TRUE(r.Tap("NextRoundButton"));
        }
    }
    ASSERT_TRUE(r.RunUntilShown(ScreenManager::kGameOver));
}

TEST_F(ScreensRun, TheWinScreenOffersTheDoubleOnlyWithAVideoPastLevelTwoAndAsksForARatingAfterLevelTwo) {
    struct Case {
        int level;
        bool video;
        Strings first, later;  // at once, and once the continue delay has passed
        bool rating;
    } cases[] = {
        {1, false, {"continueNoDoublebtn"}, {"continueNoDoublebtn"}, false},
        {1, true, {"continueNoDoublebtn"}, {"continueNoDoublebtn"}, false},
        {2, false, {"continueNoDoublebtn"}, {"continueNoDoublebtn"}, true},
        {2, true, {"DoubleCoin"}, {"DoubleCoin", "continueButtonG4"}, true},
        {3, true, {"DoubleCoin"}, {"DoubleCoin", "continueButtonG4"}, false},
        {3, false, {"continueNoDoublebtn"}, {"continueNoDoublebtn"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "level " << c.level << (c.video ? " with" : " without") << " a video");
        TearDown();
        SetUp();
        Begin(c.level, c.video);
        if (c.level > 1) {
            ASSERT_TRUE(Tap("PlayButton"));
        }
        WinLevel(*this, c.level);
        EXPECT_EQ(save::CurrentLevel.Get(), c.level + 1);
        // The very first level plays at once: its scene never shows the home.
        if (c.level == 1) {
            EXPECT_EQ(Count("screen", "name", "StartScreen"), 0);
        }
        Frames(2);
        EXPECT_EQ(LevelEndButtons(), c.first);
        EXPECT_EQ(stack().IsShown(ScreenManager::kRating), c.rating);
        if (c.rating) {
            EXPECT_EQ(stack().TopModal(), ScreenManager::kRating);
            ASSERT_TRUE(Tap("RateLater"));
        }
        Frames(int(ui().ContinueDelay * 60) + 10);
        EXPECT_EQ(LevelEndButtons(), c.later);
        // The tally went in once, with the level-up, and the screen shows it.
        const auto ends = Events("levelend");
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0]["paid"], ends[0]["tally"]);
        EXPECT_EQ(Count("pay", "why", "level"), 1);
    }
}

TEST_F(ScreensRun, TheLossScreenOffersASkipOrARevivePerVariantOnlyWithAVideoPastLevelOne) {
    struct Case {
        int level, popupType;
        bool video;
        Strings first, later;
    } cases[] = {
        {3, 1, false, {"continueNoSkipbtn"}, {"continueNoSkipbtn"}},
        {3, 1, true, {"SkipLevel"}, {"SkipLevel", "TryAgain"}},
        {3, 7, true, {"SkipLevel"}, {"SkipLevel", "TryAgain"}},
        {3, 0, true, {"ReviveLevel"}, {"ReviveLevel", "TryAgain"}},
        {3, 2, true, {"ReviveLevel"}, {"ReviveLevel", "TryAgain"}},
        {3, 0, false, {"continueNoSkipbtn"}, {"continueNoSkipbtn"}},
        {1, 1, true, {"continueNoSkipbtn"}, {"continueNoSkipbtn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", PopupType " << c.popupType
                                        << (c.video ? " with" : " without") << " a video");
        TearDown();
        SetUp();
        save::PopupType.Set(c.popupType);
        Begin(c.level, c.video);
        if (c.level > 1) {
            ASSERT_TRUE(Tap("PlayButton"));
        }
        DecideRound(false);
        ASSERT_TRUE(RunUntilShown(ScreenManager::kGameOver));
        Frames(2);
        EXPECT_EQ(LevelEndButtons(), c.first);
        Frames(int(ui().TryAgainDelay * 60) + 10);
        EXPECT_EQ(LevelEndButtons(), c.later);
        EXPECT_EQ(save::CurrentLevel.Get(), c.level);
    }
}

TEST_F(ScreensRun, AGrantedSkipRaisesTheLevelOnceAndLeavesOnlyTheWayOn) {
    Begin(3, true);
    ASSERT_TRUE(Tap("PlayButton"));
    DecideRound(false);
    ASSERT_TRUE(RunUntilShown(ScreenManager::kGameOver));
    Frames(10);
    ASSERT_TRUE(Tap("SkipLevel"));
    EXPECT_EQ(save::CurrentLevel.Get(), 4);
    EXPECT_EQ(LevelEndButtons(), Strings{"continueNoSkipbtn"});
    EXPECT_EQ(screens().SkippedText->text, "Level Skipped");
    // The skip was granted once: asking again does nothing.
    screens().OnPressedSkipLevelRequest();
    screens().OnPressedSkipLevelResponse();
    EXPECT_EQ(save::CurrentLevel.Get(), 4);
}

TEST_F(ScreensRun, EveryLevelEndButtonActsOncePerLoad) {
    // Quit: a second press during its wait must not pay the half tally again.
    Begin(3);
    ASSERT_TRUE(Tap("PlayButton"));
    ASSERT_TRUE(RunUntilPlaying());
    Globals.CurrentRoundDiamond = 30;
    DecideRound(false);
    ASSERT_TRUE(RunUntilShown(ScreenManager::kGameOver));
    Frames(10);
    const int balance = DataHandler::DiamondValue();
    ASSERT_GT(Globals.CurrentTotalDiamonds, 0);
    const int half = Globals.CurrentTotalDiamonds / 2;
    ASSERT_TRUE(Tap("continueNoSkipbtn"));
    for (int i = 0; i < 3; ++i) {
        Frames(20);
        Tap("continueNoSkipbtn");
        screens().OnPressedQuit();
    }
    // The level's end: the reload that ends it.
    ASSERT_TRUE(RunUntil([&] { return runner->levels == 1; }, 600));
    EXPECT_EQ(Count("pay", "why", "quit"), 1);
    EXPECT_EQ(Events("levelend").size(), 1u);
    EXPECT_EQ(DataHandler::DiamondValue(), balance + half);
    // The half tally waits DelayAtGOContinue before the interstitial and the reload.
    EXPECT_EQ(Count("press", "button", "continueNoSkipbtn"), 4);

    // Continue: one reload, however often it is pressed (level 1 has no fill bar after it).
    TearDown();
    SetUp();
    Begin(1);
    WinLevel(*this, 1);
    Frames(10);
    ASSERT_TRUE(Tap("continueNoDoublebtn"));
    for (int i = 0; i < 3; ++i) {
        Frames(10);
        Tap("continueNoDoublebtn");
        screens().OnPressedClaimeReward();
    }
    ASSERT_TRUE(RunUntil([&] { return runner->levels == 1; }, 600));
    Frames(120);
    EXPECT_EQ(runner->levels, 1);
    EXPECT_EQ(ads.requests, Strings{"interstitial:Regular_Win"});

    // Next round: one transition for two presses.
    TearDown();
    SetUp();
    LevelTables::Get().RoundDetailsG4 = {{"", 0, 3}};  // a level of three rounds
    Begin(9);
    ASSERT_TRUE(Tap("PlayButton"));
    DecideRound(true);
    ASSERT_TRUE(RunUntilShown(ScreenManager::kNextRound));
    Frames(30);
    ASSERT_TRUE(Tap("NextRoundButton"));
    Tap("NextRoundButton");
    screens().GoToNextRoundRequest();
    ASSERT_TRUE(RunUntil([&] { return Events("start").size() == 2; }, 3000));
    EXPECT_EQ(Events("march").size(), 2u);
    EXPECT_EQ(Count("interstitial"), 0);
    EXPECT_EQ(std::count(ads.requests.begin(), ads.requests.end(), "interstitial:Round_interstitial_Shown"),
              1);
}

TEST_F(ScreensRun, QuittingWithoutATallyAsksForTheInterstitialAtOnce) {
    for (bool withCoins : {false, true}) {
        SCOPED_TRACE(withCoins ? "a tally" : "no tally");
        TearDown();
        SetUp();
        Begin(3);
        ASSERT_TRUE(Tap("PlayButton"));
        DecideRound(false);
        ASSERT_TRUE(RunUntilShown(ScreenManager::kGameOver));
        Globals.CurrentTotalDiamonds = withCoins ? 9 : 0;
        Frames(10);
        ASSERT_TRUE(Tap("continueNoSkipbtn"));
        Frames(int(screens().DelayAtGOContinue * 60) - 20);
        const bool asked = !ads.requests.empty();
        EXPECT_EQ(asked, !withCoins);
        Frames(40);
        EXPECT_EQ(ads.requests, Strings{"interstitial:Regular_Continue"});
    }
}

// The reward fill bar after a won level past the second.
class FillBar : public ScreensRun {
  public:
    // `index` < 0 leaves the stored index as it is.
    void Open(int fill, int index, bool video) {
        save::RewardCurrentFill.Set(fill);
        if (index >= 0) save::CurrentRewardIndex.Set(index);
        Begin(3, video);
        ASSERT_TRUE(Tap("PlayButton"));
        WinLevel(*this, 3);
        Frames(int(ui().ContinueDelay * 60) + 10);
        ASSERT_TRUE(Tap(video ? "continueButtonG4" : "continueNoDoublebtn"));
    }
    // Runs until the bar has settled (one of its answers shows).
    bool Settled() {
        return RunUntil(
            [&] {
                for (const char* b : {"ExtraFillBtn", "okBtn", "Collectbtn", "CollectbtnDirect"})
                    if (Pressable(b)) return true;
                return false;
            },
            900);
    }
    std::string Percent() { return screens().FillerText->text; }
};

TEST_F(FillBar, GrowsByTheModelsShareAndGrantsAtMostTwoExtraFills) {
    const int share = content.screens.fillerRewards[0].levelFillAmount;
    ASSERT_LT(share + 2 * ScreenManager::kExtraFill, 100);
    Open(0, 0, true);
    ASSERT_TRUE(RunUntilShown(ScreenManager::kReward2, 600));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Percent(), std::to_string(share) + "%");
    EXPECT_EQ(save::RewardCurrentFill.Get(), share);
    EXPECT_EQ(save::CurrentRewardKey.Get(), content.screens.fillerRewards[0].ItemSaveString);
    for (int extra = 1; extra <= 2; ++extra) {
        SCOPED_TRACE(extra);
        ASSERT_TRUE(Tap("ExtraFillBtn"));
        ASSERT_TRUE(Settled());
        EXPECT_EQ(save::RewardCurrentFill.Get(), share + extra * ScreenManager::kExtraFill);
    }
    // The third offer is the ok button.
    EXPECT_FALSE(Visible("ExtraFillBtn"));
    EXPECT_TRUE(Pressable("okBtn"));
    EXPECT_EQ(std::count(ads.requests.begin(), ads.requests.end(), "rewarded:20First_Time"), 1);
    EXPECT_EQ(std::count(ads.requests.begin(), ads.requests.end(), "rewarded:20Second_Time"), 1);
    ASSERT_TRUE(Tap("okBtn"));
    ASSERT_TRUE(RunUntil([&] { return runner->levels == 1; }, 300));
    EXPECT_EQ(save::CurrentRewardIndex.Get(), 0);
}

TEST_F(FillBar, StopsAtAFullBarAndTheModelIsCollectedOnceOwnedAndChosenInTheShop) {
    // The first reward is on the shop's first models page, the second on a later one.
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        TearDown();
        SetUp();
        const RewardShopItemClass& model = content.screens.fillerRewards[size_t(index)];
        Open(90, index, false);
        ASSERT_TRUE(RunUntilShown(ScreenManager::kReward2, 600));
        ASSERT_TRUE(Settled());
        EXPECT_EQ(Percent(), "100%");
        EXPECT_EQ(save::RewardCurrentFill.Get(), 100);
        // Without a video the collect is direct.
        EXPECT_FALSE(Visible("Collectbtn"));
        EXPECT_FALSE(Visible("okBtn"));
        ASSERT_TRUE(Tap("CollectbtnDirect"));
        Tap("CollectbtnDirect");
        screens().ResponceCollectRewardModelWithIntrestitial();
        EXPECT_EQ(save::RewardCurrentFill.Get(), 0);
        EXPECT_EQ(save::CurrentRewardIndex.Get(), index + 1);
        EXPECT_EQ(ads.requests, (Strings{"interstitial:Regular_Loose", "interstitial:Reward_Collect"}));
        // The model is the shop's own item at that index: owned there and the one chosen.
        const auto& pages = content.shop.ShopItemPacks[1].itempacks;
        const auto& item = pages[size_t(model.modelPage)].itempacks[size_t(model.modelNumber)];
        EXPECT_EQ(item.ItemDataSaveName, model.ItemSaveString);
        EXPECT_EQ(save::ShopItemOwned(item), 1);
        int flat = model.modelNumber;
        for (int p = 0; p < model.modelPage; ++p) flat += int(pages[size_t(p)].itempacks.size());
        EXPECT_EQ(flat, model.itemIndex);
        ASSERT_TRUE(RunUntil([&] { return runner->levels == 1; }, 600));
        Frames(30);
        EXPECT_EQ(save::ShopItemPackSeletedModelPack.Get(), model.modelPage);
        EXPECT_EQ(save::ShopItemNumberSeletedModel.Get(), model.modelNumber);
        EXPECT_EQ(save::selectedModelIndex.Get(), model.itemIndex);
    }
}

TEST_F(FillBar, OpensOnlyForASavedIndexInsideTheListAndNeverForTheLastModel) {
    const int models = int(content.screens.fillerRewards.size());
    struct Case {
        const char* name;
        int stored;
        bool popup;
    } cases[] = {
        {"the first model", 0, true},
        {"a negative index (read as the first)", -5, true},
        {"the last model", models - 1, false},
        {"past the list", 99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Planted as a tampered store would have it, past the catalogue's range checks.
        PlayerPrefs::SetInt("CurrentRewardIndex", c.stored);
        Open(0, -1, false);
        const bool opened =
            RunUntil([&] { return stack().IsShown(ScreenManager::kReward2) || runner->levels > 0; }, 900);
        ASSERT_TRUE(opened);
        EXPECT_EQ(stack().IsShown(ScreenManager::kReward2), c.popup);
        if (c.popup) {
            ASSERT_TRUE(Settled());
            EXPECT_TRUE(Pressable("okBtn"));
        }
    }
}

}  // namespace
}  // namespace pf::screenstest
