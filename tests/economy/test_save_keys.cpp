#include <gtest/gtest.h>

#include <filesystem>

#include "economy/AuthoredDefaultsContent.h"
#include "economy/SaveKeys.h"
#include "engine/content/ContentDir.h"
#include "engine/prefs/PlayerPrefs.h"
#include "match/Globals.h"

namespace {

using namespace pf;

class SaveKeys : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("pawnfall-savekeys-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        ASSERT_TRUE(PlayerPrefs::Open(dir_));
        ContentDir content(PAWNFALL_CONTENT_DIR);
        LoadAuthoredDefaults(content);
    }
    void TearDown() override {
        PlayerPrefs::Close();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(SaveKeys, FreshInstallSeesEveryDefaultAndWritesNothing) {
    const AuthoredDefaults& a = Authored();
    struct Case {
        const save::IntKey& key;
        int expected;
    } cases[] = {
        {save::CurrentLevel, 1},         {save::DiamondValue, a.TotalCoin},
        {save::UnlockGridCount, a.UnLockGridCount}, {save::NewPawnValue, a.startPawnvalue},
        {save::NewGridValue, a.startGridvalue},     {save::PlayerSkinColorIndex, a.StartPlayerSkinInde},
        {save::totalSwordAmount, a.StartSwordCount}, {save::totalShielAmount, a.startShieldCount},
        {save::SkinItemPrice1, a.skinPageStartPrice[1]}, {save::isHomeTuteOne, 1},
        {save::isHapticOn, 1},           {save::PopupType, 1},
        {save::SelectedBoosterIndex, 1}, {save::TComplete, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.key.Get(), c.expected) << c.key.key;
        EXPECT_FALSE(c.key.Has()) << c.key.key << " was written by a read";
    }
    EXPECT_FLOAT_EQ(save::CurrentPlayerDragForceTotal.Get(), 19.f);
    EXPECT_FLOAT_EQ(save::CurrentPlayerDragAmountTotal.Get(), 1.2f);
    EXPECT_EQ(save::PawnsPositions.Get(), "");
    // The shop reads the merge-tutorial phase with its own default.
    EXPECT_EQ(save::isHomeTuteOnemerge.Get(0), 0);
    EXPECT_EQ(save::isHomeTuteOnemerge.Get(), 1);
}

TEST_F(SaveKeys, ValuesPersistAcrossRunsUnderTheirExactKeys) {
    save::CurrentLevel.Set(7);
    save::CurrentPlayerDragForceTotal.Set(21.5f);
    save::PawnsPositions.Set("[]");
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir_));
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", 0), 7);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("CurrentPlayerDragForceTotal", 0), 21.5f);
    EXPECT_EQ(PlayerPrefs::GetString("PawnsPositions", "x"), "[]");
    // Keys are case-sensitive.
    EXPECT_FALSE(PlayerPrefs::HasKey("currentlevel"));
}

TEST_F(SaveKeys, RunTimeKeysUsePlainDecimalAndAuthoredDefaults) {
    EXPECT_EQ(save::BonusLevelCurrentKey(7), "BonusLevelCurrent7");
    EXPECT_EQ(save::BonusLevelCurrentKey(12), "BonusLevelCurrent12");
    save::SetBonusLevelCurrent(12, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("BonusLevelCurrent12", 0), 1);
    EXPECT_EQ(save::BonusLevelCurrent(7), 0);

    ASSERT_FALSE(Authored().shopItems.empty());
    const auto& owned = Authored().shopItems.front();
    EXPECT_EQ(save::ShopItemOwned(owned), owned.isStartPurchasedIndex);
    save::SetShopItemOwned(owned, 1);
    EXPECT_EQ(PlayerPrefs::GetInt(owned.ItemDataSaveName, -1), 1);
    EXPECT_EQ(save::RewardCollected(""), 0);
}

TEST(GlobalsRecord, ResetRestoresTheStartValues) {
    Globals.CurrentLevel = 9;
    Globals.isHome = false;
    Globals.DiamondBonusMultiplier = 3;
    Globals.activatedPowers = 2;
    ResetGlobals();
    EXPECT_EQ(Globals.CurrentLevel, 1);
    EXPECT_TRUE(Globals.isHome);
    EXPECT_EQ(Globals.DiamondBonusMultiplier, 1);
    EXPECT_EQ(Globals.activatedPowers, 0);
    EXPECT_FALSE(Globals.isFirstLevel);
}

}  // namespace
