// The shop: its pages' looks, opening a page (the charge, the roulette, the won item), the
// selection's saved indices and the extra-coin offers, through the real scene and buttons.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "ScreensRun.h"
#include "economy/DataHandler.h"
#include "economy/SaveKeys.h"
#include "economy/pointsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "levels/LevelRounds.h"
#include "levels/LevelTables.h"
#include "pieces/OpponentAI.h"
#include "shop/ShopItemScript.h"
#include "shop/ShopManager.h"
#include "shop/ShopNew.h"
#include "shop/ShopTutorials.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"
#include "ui/UIManager.h"

namespace pf::screenstest {
namespace {

TEST(ShopRoulette, StepCountsFollowOneThirdFourNinthsTwoNinthsOverManySeeds) {
    // 10,000 draws land within 1% of 1/3, 4/9, 2/9 for most seeds: 1% is about two
    // standard deviations there, so a fair draw misses it for roughly one seed in ten.
    // Pooled over 400 seeds (4 million draws) the shares must meet the exact values
    // within 0.1%, about four standard deviations: a bias of that size shows.
    constexpr int kSeeds = 400, kDraws = 10000;
    const double exact[3] = {1.0 / 3, 4.0 / 9, 2.0 / 9};
    long pooled[3] = {0, 0, 0};
    int seedsWithin = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        Random::InitState(uint64_t(seed));
        int counts[3] = {0, 0, 0};
        for (int i = 0; i < kDraws; ++i) {
            const int steps = ShopNew::DrawRouletteSteps();
            ASSERT_TRUE(steps >= 5 && steps <= 7) << steps;
            ++counts[steps - 5];
        }
        bool within = true;
        for (int k = 0; k < 3; ++k) {
            pooled[k] += counts[k];
            within = within && std::abs(counts[k] / double(kDraws) - exact[k]) <= 0.01;
        }
        seedsWithin += within;
    }
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(pooled[k] / double(long(kSeeds) * kDraws), exact[k], 0.001) << k + 5 << " steps";
    EXPECT_GE(seedsWithin, kSeeds * 8 / 10) << "seeds whose 10,000 draws keep within 1%";
}

class ShopRun : public ScreensRun {
  public:
    // The game at `level` with `coins`, the shop open on the tab.
    void OpenShop(int level, int coins, int tab = ShopNew::kSkins) {
        Begin(level);
        save::DiamondValue.Set(coins);
        ASSERT_TRUE(Tap("ShopButton"));
        ASSERT_TRUE(RunUntilShown(ScreenManager::kShop, 120));
        Frames(30);
        if (tab == ShopNew::kModels) {
            ASSERT_TRUE(Tap("ShopTabModels"));
        }
    }
    ShopNew& shop() { return *runner->current()->home.shop; }
    // Plays `level` to its win screen, the next-round popup between its rounds.
    void WinLevel(int level) {
        const int rounds = LevelRounds::Target(LevelTables::Get().RoundDetailsG4, level);
        for (int k = 0; k < rounds; ++k) {
            DecideRound(true);
            if (k + 1 < rounds) {
                ASSERT_TRUE(RunUntilShown(ScreenManager::kNextRound)) << "round " << k;
                Frames(30);
                ASSERT_TRUE(Tap("NextRoundButton"));
            }
        }
        ASSERT_TRUE(RunUntilShown(ScreenManager::kGameOver));
    }
    void Own(int tab, int page, int number) { save::SetShopItemOwned(*shop().Item(tab, page, number), 1); }
    void OwnPage(int tab, int page, int except = -1) {
        for (int i = 0; i < shop().ItemCount(tab, page); ++i)
            if (i != except) Own(tab, page, i);
    }
    int OwnedOn(int tab, int page) {
        int n = 0;
        for (int i = 0; i < shop().ItemCount(tab, page); ++i) n += shop().Owned(tab, page, i);
        return n;
    }
    ShopItemScript& Widget(int tab, int page, int number) {
        return *shop().items[size_t(tab)][size_t(page)][size_t(number)].Get();
    }
    static std::string ItemName(int tab, int page, int number) {
        return "ShopItem" + std::to_string(tab) + "_" + std::to_string(page) + "_" + std::to_string(number);
    }
    bool Shown(Ref<GameObject>& o) { return o.Get() && o->activeInHierarchy(); }
    // Runs the roulette to its end; returns every item highlighted on the way.
    std::set<int> RunRoulette(int tab, int page) {
        std::set<int> seen;
        RunUntil(
            [&] {
                for (int i = 0; i < shop().ItemCount(tab, page); ++i)
                    if (Widget(tab, page, i).lockedHighlighted()) seen.insert(i);
                return !shop().isPurchasing;
            },
            300);
        return seen;
    }
};

// What the open button's place shows for a page, by level and ownership.
TEST_F(ShopRun, PageLooksFollowOwnershipLevelAndTheUnsoldThirdPage) {
    struct Case {
        const char* what;
        int level, page;
        bool allOwned;
        ShopPageLook look;
        const char* text;  // the lock's text, or the price shown
    };
    const Case cases[] = {
        {"first page at level 2", 2, 0, false, ShopPageLook::Open, "100"},
        {"second page below its level", 4, 1, false, ShopPageLook::LevelLocked, "LV.5"},
        {"second page from its level", 5, 1, false, ShopPageLook::Open, "250"},
        {"third page at any level", 60, 2, false, ShopPageLook::ComingSoon, "LV.10"},
        {"a page all owned", 60, 0, true, ShopPageLook::AllOwned, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        OpenShop(c.level, 5000);
        if (c.allOwned) OwnPage(ShopNew::kSkins, c.page);
        for (int i = 0; i < c.page; ++i) ASSERT_TRUE(Tap("ShopPageNext"));
        shop().CurrentShopPageLoad(c.page);
        Frames(2);
        EXPECT_EQ(shop().PageState(ShopNew::kSkins, c.page), c.look);
        EXPECT_EQ(Pressable("ShopOpenButton") != nullptr, c.look == ShopPageLook::Open);
        EXPECT_EQ(Shown(shop().OpenlLovkBtnObject), c.look == ShopPageLook::LevelLocked);
        EXPECT_EQ(Shown(shop().OpenlCommingSoonBtnObject), c.look == ShopPageLook::ComingSoon);
        if (c.look == ShopPageLook::Open) {
            EXPECT_EQ(shop().OpenItemPrice->text, c.text);
        }
        if (c.look == ShopPageLook::LevelLocked) {
            EXPECT_EQ(shop().OpenShopLockText->text, c.text);
        }
        EXPECT_EQ(shop().SkinText->text, shop().ShopItemPacks[0].itempacks[size_t(c.page)].About);
        // Pressing where the button would be charges nothing.
        const int coins = DataHandler::DiamondValue();
        if (c.look != ShopPageLook::Open) {
            EXPECT_FALSE(shop().OnPressBasicSkinOpen());
        }
        EXPECT_EQ(DataHandler::DiamondValue(), coins);
    }
}

TEST_F(ShopRun, OpeningAPageChargesAtOnceAndWinsOneLockedItemAfterItsRoulette) {
    OpenShop(2, 1000);
    const int owned = OwnedOn(ShopNew::kSkins, 0);
    ASSERT_TRUE(Tap("ShopOpenButton"));
    // The charge, the item and the next price are saved before the roulette has shown anything.
    EXPECT_EQ(DataHandler::DiamondValue(), 900);
    EXPECT_EQ(OwnedOn(ShopNew::kSkins, 0), owned + 1);
    EXPECT_EQ(save::SkinItemPrice.Get(), 150);
    ASSERT_TRUE(shop().isPurchasing);
    // A second press while it spins is refused.
    EXPECT_FALSE(shop().OnPressBasicSkinOpen());
    Tap("ShopTabModels");
    EXPECT_EQ(shop().CurrentItemPackIndex, ShopNew::kSkins);
    EXPECT_EQ(DataHandler::DiamondValue(), 900);

    RunRoulette(ShopNew::kSkins, 0);
    EXPECT_GE(shop().rouletteSteps, 5);
    EXPECT_LE(shop().rouletteSteps, 7);
    ASSERT_EQ(Count("shop", "what", "page"), 1);
    Json won;
    for (const Json& e : Events("shop"))
        if (e["what"] == "page") won = e;
    EXPECT_EQ(won["price"], 100);
    EXPECT_EQ(won["balance"], 900);
    ShopItemScript& w = Widget(ShopNew::kSkins, 0, won["item"].get<int>());
    EXPECT_TRUE(w.Purchased());
    EXPECT_FALSE(w.lockedImage->activeSelf());
    EXPECT_EQ(shop().OpenItemPrice->text, "150");

    // The models tab's pages keep their price.
    ASSERT_TRUE(Tap("ShopTabModels"));
    ASSERT_TRUE(Tap("ShopOpenButton"));
    RunRoulette(ShopNew::kModels, 0);
    EXPECT_EQ(DataHandler::DiamondValue(), 750);
    EXPECT_EQ(save::SkinItemPrice.Get(), 150);
}

// The purchase is one saved step: a reload in the middle of the roulette, or the process
// killed then, finds the coins taken and the item owned.
TEST_F(ShopRun, AReloadMidRouletteKeepsTheChargeAndTheItemTogether) {
    OpenShop(2, 300);
    const int owned = OwnedOn(ShopNew::kSkins, 0);
    ASSERT_TRUE(Tap("ShopOpenButton"));
    Frames(10);
    ASSERT_TRUE(shop().isPurchasing);
    // What the disk holds, as a new process would read it.
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(DataHandler::DiamondValue(), 200);
    EXPECT_EQ(OwnedOn(ShopNew::kSkins, 0), owned + 1);
    screens().Reload();
    Frames(300);
    ASSERT_TRUE(runner->current() && runner->current()->home.shop);
    EXPECT_EQ(DataHandler::DiamondValue(), 200);
    EXPECT_EQ(OwnedOn(ShopNew::kSkins, 0), owned + 1);
    EXPECT_FALSE(shop().isPurchasing);
}

TEST_F(ShopRun, AFullyOwnedPageIsRefusedWithoutACharge) {
    OpenShop(2, 1000);
    OwnPage(ShopNew::kSkins, 0);
    shop().CurrentShopPageLoad(0);
    Frames(2);
    EXPECT_EQ(Pressable("ShopOpenButton"), nullptr);
    EXPECT_FALSE(shop().OnPressBasicSkinOpen());
    EXPECT_FALSE(shop().isPurchasing);
    EXPECT_EQ(DataHandler::DiamondValue(), 1000);
    EXPECT_EQ(Count("shop", "what", "page"), 0);
}

TEST_F(ShopRun, ASingleLockedItemIsEveryStepsHighlightAndTheOneWon) {
    OpenShop(2, 1000);
    OwnPage(ShopNew::kSkins, 0, 4);
    shop().CurrentShopPageLoad(0);
    ASSERT_TRUE(Tap("ShopOpenButton"));
    EXPECT_EQ(RunRoulette(ShopNew::kSkins, 0), std::set<int>{4});
    EXPECT_TRUE(shop().Owned(ShopNew::kSkins, 0, 4));
    EXPECT_EQ(shop().PageState(ShopNew::kSkins, 0), ShopPageLook::AllOwned);
    EXPECT_EQ(Pressable("ShopOpenButton"), nullptr);
}

// Skins are saved 1-based over the tab's pages, models 0-based: the same place on two pages
// gives two looks.
TEST_F(ShopRun, SelectionSavesFlatIndicesOverThePages) {
    OpenShop(2, 0);
    Own(ShopNew::kSkins, 1, 2);
    ASSERT_TRUE(Tap("ShopPageNext"));
    ASSERT_TRUE(Tap(ItemName(ShopNew::kSkins, 1, 2)));
    EXPECT_EQ(save::PlayerSkinColorIndex.Get(), 12);
    EXPECT_EQ(save::ShopItemPackSeletedSkinPack.Get(), 1);
    EXPECT_EQ(save::ShopItemNumberSeletedSkin.Get(), 2);
    EXPECT_TRUE(Widget(ShopNew::kSkins, 1, 2).selected());
    EXPECT_FALSE(Widget(ShopNew::kSkins, 0, 0).selected());

    // An item not owned is not selected.
    ASSERT_TRUE(Tap(ItemName(ShopNew::kSkins, 1, 3)));
    EXPECT_EQ(save::PlayerSkinColorIndex.Get(), 12);

    ASSERT_TRUE(Tap("ShopTabModels"));
    Own(ShopNew::kModels, 0, 2);
    Own(ShopNew::kModels, 1, 2);
    ASSERT_TRUE(Tap(ItemName(ShopNew::kModels, 0, 2)));
    EXPECT_EQ(ShopNew::SavedModelIndex(), 2);
    ASSERT_TRUE(Tap("ShopPageNext"));
    ASSERT_TRUE(Tap(ItemName(ShopNew::kModels, 1, 2)));
    EXPECT_EQ(ShopNew::SavedModelIndex(), 11);
    EXPECT_EQ(save::selectedModelIndex.Get(), 11);
    EXPECT_EQ(save::ShopItemPackSeletedModelPack.Get(), 1);
    EXPECT_EQ(save::ShopItemNumberSeletedModel.Get(), 2);
    // Saved with the model as the board can show it.
    const Json select = Events("shop").back();
    EXPECT_EQ(select["what"], "select");
    EXPECT_EQ(select["index"], 11);
}

TEST_F(ShopRun, ExtraCoinOffersShowOnlyWithAVideoAndPayOnce) {
    save::ShopExtracoin.Set(1);
    OpenShop(3, 100);
    shop().RefreshExtracoinBtn();
    EXPECT_FALSE(Visible("ShopExtraCoins")) << "no video, no offer";
    ads.available = true;
    shop().RefreshExtracoinBtn();
    Frames(2);
    ASSERT_TRUE(Tap("ShopExtraCoins"));
    EXPECT_EQ(ads.requests.back(), "rewarded:Shop");
    const int coins = ShopNew::ExtraCoinValue();
    ASSERT_GT(coins, 0);
    EXPECT_EQ(DataHandler::DiamondValue(), 100 + coins);
    EXPECT_EQ(save::ShopExtracoin.Get(), 0);
    Frames(60);
    EXPECT_FALSE(Visible("ShopExtraCoins"));
    shop().OnExtraCoinShop();
    EXPECT_EQ(DataHandler::DiamondValue(), 100 + coins);
}

TEST_F(ShopRun, TheFirstWonLevelStartsTheShopLessonWhichItsUpgradeEnds) {
    // Level 1 plays at once; its win screen starts the lesson with the starting points.
    // Three levels in one run, through the real reloads.
    Start(1, 3, [](LevelRunnerOptions& o) { o.screenBot = false; });
    RunUntil([&] { return runner->current() && runner->current()->match.gm; }, 10);
    Frames(70);
    WinLevel(1);
    pointsManager* points = ui().points.Get();
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(save::ShopTutActivated.Get(), 1);
    EXPECT_EQ(points->CurrentPoints(), points->DefualtStartPoints);
    // The first level also starts the home-board tutorial, which hides the shop button
    // while it asks for a purchase or a merge (tested on its own): this player is past it.
    save::isHomeTuteOnemerge.Set(4);
    Frames(int(ui().ContinueDelay * 60) + 10);
    ASSERT_TRUE(Tap("continueNoDoublebtn"));
    ASSERT_TRUE(RunUntil([&] { return runner->levels == 1; }, 600));

    // In the next level's shop: the hint and its upgrade, and nothing else to press.
    ASSERT_TRUE(RunUntilShown(ScreenManager::kStart, 600));
    Frames(30);
    ASSERT_TRUE(Tap("ShopButton"));
    ASSERT_TRUE(RunUntilShown(ScreenManager::kShop, 120));
    Frames(30);
    ASSERT_NE(ShopTutorials::Instance, nullptr);
    EXPECT_TRUE(ShopTutorials::Instance->shown());
    EXPECT_TRUE(Visible("ShopUpgradeFlick"));
    for (const char* b : {"ShopTabModels", "ShopPageNext", "ShopOpenButton"}) EXPECT_FALSE(Pressable(b)) << b;
    pointsManager* now = ui().points.Get();
    const int cost = now->ForceCost(1);
    ASSERT_TRUE(Tap("ShopUpgradeFlick"));
    Frames(2);
    EXPECT_EQ(save::ShopTutActivated.Get(), 2);
    EXPECT_EQ(save::CurrentUpgardeDragForceIndex.Get(), 1);
    EXPECT_EQ(now->CurrentPoints(), now->DefualtStartPoints - cost);
    EXPECT_FALSE(ShopTutorials::Instance->shown());
    EXPECT_FALSE(Visible("ShopUpgradeFlick"));
    EXPECT_TRUE(Pressable("ShopTabModels"));
    EXPECT_TRUE(Pressable("ShopOpenButton"));

    // Done for good: a later won level neither restarts it nor pays the points again.
    const int left = now->CurrentPoints();
    TearDown();
    SetUp();
    save::ShopTutActivated.Set(2);
    pointsManager::SetCurrentPoints(left);
    Begin(3);
    ASSERT_TRUE(Tap("PlayButton"));
    WinLevel(3);
    EXPECT_EQ(save::ShopTutActivated.Get(), 2);
    EXPECT_EQ(pointsManager::CurrentPoints(), left);
}

TEST_F(ShopRun, TheOpponentsZoneTakesTheRadiusOfTheIslandsShapeAndSize) {
    Begin(4);
    ShopManager& m = *ShopManager::Instance;
    save::LastSelectedMapItem.Set(1);
    save::LastSelectedMapSize.Set(3);
    EXPECT_FLOAT_EQ(m.GiveMeRadiusOfZone(), m.ShopSpawnItem[1].ShapeModel[3].ZoneRadius);
    save::LastSelectedMapItem.Set(99);
    EXPECT_FLOAT_EQ(m.GiveMeRadiusOfZone(), ShopManager::kDefaultZoneRadius);
    ASSERT_TRUE(Tap("PlayButton"));
    ASSERT_TRUE(RunUntilPlaying());
    const float expected = m.ShopSpawnItem[size_t(save::LastSelectedMapItem.Get())]
                               .ShapeModel[size_t(save::LastSelectedMapSize.Get())]
                               .ZoneRadius;
    EXPECT_FLOAT_EQ(OpponentAI::Instance->ZoneRadius, expected);
}

}  // namespace
}  // namespace pf::screenstest
