/*
 * Checks the catalogue of typed save keys against the key-value store beneath it. The fixture
 * gives each test an empty store and a log file in a scratch folder and loads the authored
 * defaults, which several keys fall back to. Tests write through one layer and read through the
 * other: a typed key sets and the raw store reads back, or the raw store plants a bad value and
 * the typed key must answer with its default. Reopening the store between the two steps shows that
 * the value reached the disk. The last test needs no store and covers only the reset of the global
 * record.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "economy/AuthoredDefaultsContent.h"
#include "economy/SaveKeys.h"
#include "engine/content/ContentDir.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "match/Globals.h"

namespace {

using namespace pf;

class SaveKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        // The run's seed and the test's name together give each test of a run a folder of its own;
        // whatever an earlier run left under that name is deleted before the store opens.
        dir_ = std::filesystem::temp_directory_path() /
               ("pawnfall-savekeys-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        ASSERT_TRUE(PlayerPrefs::Open(dir_));
        // The log sits in the same scratch folder and is read while still open, so checks on its
        // text depend on each line having reached the file by then.
        Log::OpenFile((dir_ / "log.txt").string());
        ContentDir content(PAWNFALL_CONTENT_DIR);
        LoadAuthoredDefaults(content);
    }
    void TearDown() override {
        // The store and the log both keep files in the folder, so both are closed before it is
        // deleted.
        PlayerPrefs::Close();
        Log::CloseFile();
        std::filesystem::remove_all(dir_);
    }
    std::string LogText() const {
        std::ifstream in(dir_ / "log.txt");
        std::ostringstream os;
        os << in.rdbuf();
        return os.str();
    }
    // Forces later reads to come from disk. The log stays open across it, so its text keeps
    // growing through a whole test.
    void Reopen() {
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(dir_));
    }
    std::filesystem::path dir_;
};

// A key with nothing stored answers with its default, and reading must not store that default.
// Otherwise a later change to the authored tables would not reach a player who had merely started
// the game.
TEST_F(SaveKeys, FreshInstallSeesEveryDefaultAndWritesNothing) {
    const AuthoredDefaults& a = Authored();
    struct Case {
        const save::IntKey& key;
        int expected;
    } cases[] = {
        {save::CurrentLevel, 1},
        {save::DiamondValue, a.TotalCoin},
        {save::UnlockGridCount, a.UnLockGridCount},
        {save::NewPawnValue, a.startPawnvalue},
        {save::NewGridValue, a.startGridvalue},
        {save::PlayerSkinColorIndex, a.StartPlayerSkinInde},
        {save::totalSwordAmount, a.StartSwordCount},
        {save::totalShielAmount, a.startShieldCount},
        {save::SkinItemPrice1, a.skinPageStartPrice[1]},
        {save::isHomeTuteOne, 1},
        {save::isHapticOn, 1},
        {save::PopupType, 1},
        {save::isSoundOn, 1},
        {save::isMusicOn, 1},
        {save::SelectedBoosterIndex, 1},
        {save::TComplete, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.key.Get(), c.expected) << c.key.key;
        EXPECT_FALSE(c.key.Has()) << c.key.key << " was written by a read";
        // A fresh install's value must be one the key can hold, or its first save would move it.
        EXPECT_TRUE(c.expected >= c.key.lo && c.expected <= c.key.hi) << c.key.key;
    }
    EXPECT_FLOAT_EQ(save::CurrentPlayerDragForceTotal.Get(), 19.f);
    EXPECT_FLOAT_EQ(save::CurrentPlayerDragAmountTotal.Get(), 1.2f);
    EXPECT_EQ(save::PawnsPositions.Get(), "");
    // The shop reads the merge-tutorial phase with its own default.
    EXPECT_EQ(save::isHomeTuteOnemerge.Get(0), 0);
    // The default passed in the call above applied to that call only; the key's own default is
    // still 1.
    EXPECT_EQ(save::isHomeTuteOnemerge.Get(), 1);
}

TEST_F(SaveKeys, ValuesPersistAcrossRunsUnderTheirExactKeys) {
    save::CurrentLevel.Set(7);
    save::CurrentPlayerDragForceTotal.Set(21.5f);
    save::PawnsPositions.Set("[]");
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir_));
    // The raw names are spelled out because they are the save format: renaming a key would orphan
    // existing saves. Each fallback (0, 0, "x") differs from the value saved, so a missing key
    // cannot pass.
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
    // Only level 12 was set, so level 7 still reads 0: each level number has its own key.
    EXPECT_EQ(save::BonusLevelCurrent(7), 0);

    ASSERT_FALSE(Authored().shopItems.empty());
    const auto& owned = Authored().shopItems.front();
    // With nothing stored, ownership comes from the item's authored isStartPurchasedIndex. The
    // fallback of -1 in the raw read below proves that setting it really stored a 1.
    EXPECT_EQ(save::ShopItemOwned(owned), owned.isStartPurchasedIndex);
    save::SetShopItemOwned(owned, 1);
    EXPECT_EQ(PlayerPrefs::GetInt(owned.ItemDataSaveName, -1), 1);
    EXPECT_EQ(save::RewardCollected(""), 0);
}

// Add stops at the ends of the key's range. For example 90 + 30 gives 100 for RewardCurrentFill,
// whose upper end is 100, and 30 - 50 gives 0 for DiamondValue. INT_MAX - 1 plus INT_MAX does not
// fit an int, so the sum must not be formed in one.
TEST_F(SaveKeys, CountersAndBalancesSaturateInsteadOfWrapping) {
    struct Case {
        const save::IntKey& key;
        int stored, delta, expected;
    } cases[] = {
        {save::WinCount, INT_MAX, 1, INT_MAX},  // the release build used to save -2147483646 here
        {save::WinCount, INT_MAX - 1, INT_MAX, INT_MAX},
        {save::WinCount, 41, 1, 42},
        {save::DiamondValue, INT_MAX - 3, 100, INT_MAX},
        {save::DiamondValue, 30, -50, 0},  // a balance never goes below 0
        {save::DiamondValue, 5, INT_MIN, 0},
        {save::RewardCurrentFill, 90, 30, 100},
        {save::totalSwordAmount, 2, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.key);
        c.key.Set(c.stored);
        // Add returns the value it saved, after any saturation, so callers can use the result
        // without reading the key again.
        EXPECT_EQ(c.key.Add(c.delta), c.expected);
        EXPECT_EQ(c.key.Get(), c.expected);
        Reopen();
        EXPECT_EQ(c.key.Get(), c.expected);
    }
    // Reaching a limit through Add is normal play and leaves no "save:" line, unlike Set with a
    // value outside the range. The log covers every case above, since Reopen does not restart it.
    EXPECT_EQ(LogText().find("save:"), std::string::npos) << LogText();
}

TEST_F(SaveKeys, StoredValuesOutsideTheirRangeReadAsTheDefaultAndAreKeptAside) {
    const AuthoredDefaults& a = Authored();
    struct Case {
        std::string key;
        int stored, expected;
    } ints[] = {
        {"CurrentLevel", 0, 1},
        {"CurrentLevel", 501, 501},  // above the cap but readable: the level HUD writes it back as 500
        {"DiamondValue", -5, a.TotalCoin},
        {"WinCount", -2147483646, 0},  // what the old overflow left behind
        {"RewardCurrentFill", 250, 0},
        {"LastSelectedMapSize", 7, 0},
        {"isHapticOn", 2, 1},
        {"isSoundOn", -1, 1},   // a tampered toggle plays, as a fresh install does
        {"PopupType", -7, -7},  // every variant value has a meaning
        {"BonusLevelCurrent3", 5, 0},
        {a.shopItems.front().ItemDataSaveName, 2, a.shopItems.front().isStartPurchasedIndex},
    };
    // Picks the typed accessor for a raw key name. A name that matches none of the tests is taken
    // to be the first shop item, whose key comes from the authored table.
    auto read = [&](const std::string& key) {
        if (key == "CurrentLevel") return save::CurrentLevel.Get();
        if (key == "DiamondValue") return save::DiamondValue.Get();
        if (key == "WinCount") return save::WinCount.Get();
        if (key == "RewardCurrentFill") return save::RewardCurrentFill.Get();
        if (key == "LastSelectedMapSize") return save::LastSelectedMapSize.Get();
        if (key == "isHapticOn") return save::isHapticOn.Get();
        if (key == "isSoundOn") return save::isSoundOn.Get();
        if (key == "PopupType") return save::PopupType.Get();
        if (key == "BonusLevelCurrent3") return save::BonusLevelCurrent(3);
        return save::ShopItemOwned(Authored().shopItems.front());
    };
    for (const Case& c : ints) {
        SCOPED_TRACE(c.key + " = " + std::to_string(c.stored));
        PlayerPrefs::SetInt(c.key, c.stored);  // behind the catalogue's back, as a damaged file would
        Reopen();
        EXPECT_EQ(read(c.key), c.expected);
        // The second read shows that the first one neither repaired nor removed the stored value
        // in a way that changes the answer.
        EXPECT_EQ(read(c.key), c.expected);
        const bool outside = c.expected != c.stored;
        // The log gathers the warnings of all cases, so the text searched for names both the key
        // and the value; an earlier case for the same key cannot match.
        const std::string warning = "key \"" + c.key + "\" holds " + std::to_string(c.stored);
        EXPECT_EQ(LogText().find(warning) != std::string::npos, outside) << LogText();
        // Still there, untouched, until the game sets the key.
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, INT_MIN + 1), outside ? INT_MIN + 1 : c.stored);
        // After the typed read, the raw read gives back its fallback for a rejected value while
        // the key still exists. The fallback INT_MIN + 1 is -2147483647, one below the lowest
        // value stored by any case, so the two cannot be confused.
        EXPECT_TRUE(PlayerPrefs::HasKey(c.key));
    }
    PlayerPrefs::SetFloat("CurrentPlayerDragForceTotal", std::numeric_limits<float>::infinity());
    PlayerPrefs::SetFloat("CurrentPlayerDragAmountTotal", -1.0f);
    Reopen();
    EXPECT_EQ(save::CurrentPlayerDragForceTotal.Get(), save::DefualtStartDragForce);
    EXPECT_EQ(save::CurrentPlayerDragAmountTotal.Get(), save::DefualtStartDragAmount);
    // The stored -2147483646 reads as 0, so adding 1 saves 1 rather than -2147483645.
    EXPECT_EQ(save::WinCount.Add(1), 1);  // counts on from the default, keeping the bad value aside
    save::CurrentPlayerDragForceTotal.Set(20.0f);
    PlayerPrefs::Close();

    // The store is closed first, then its database is opened directly and read-only, to see rows
    // that the key interface does not return.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dir_ / "prefs.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // A rejected value is copied to this table when something overwrites it. DiamondValue's -5 and
    // the drag amount's -1 were read but never replaced, so they have no row. Ordering by key
    // makes the joined text below predictable.
    sqlite3_prepare_v2(db, "SELECT key, value, problem FROM prefs_aside ORDER BY key", -1, &st, nullptr);
    std::string aside;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int col = 0; col < 3; ++col) {
            aside += reinterpret_cast<const char*>(sqlite3_column_text(st, col));
            aside += col < 2 ? " " : "\n";
        }
    sqlite3_finalize(st);
    sqlite3_close(db);
    // CurrentLevel's 0 was copied when the next case stored 501 over it.
    EXPECT_EQ(aside,
              "CurrentLevel 0 holds 0, outside its range 1 to 2147483647\n"
              "CurrentPlayerDragForceTotal Inf holds inf, outside its range 0 to 3.40282e+38\n"
              "WinCount -2147483646 holds -2147483646, outside its range 0 to 2147483647\n");
}

// Set moves a value to the nearest end of the range, 130 to 100 and -20 to 0, and logs both
// numbers. A bad stored value is treated differently: it reads as the default.
TEST_F(SaveKeys, SetOutsideTheRangeIsClampedAndLogged) {
    save::RewardCurrentFill.Set(130);
    save::DiamondValue.Set(-20);
    save::CurrentPlayerDragAmountTotal.Set(-3.0f);
    EXPECT_EQ(save::RewardCurrentFill.Get(), 100);
    EXPECT_EQ(save::DiamondValue.Get(), 0);
    EXPECT_EQ(save::CurrentPlayerDragAmountTotal.Get(), 0.0f);
    std::string log = LogText();
    EXPECT_NE(log.find("save: RewardCurrentFill set to 130, outside 0 to 100; saved as 100"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("save: DiamondValue set to -20"), std::string::npos) << log;
}

TEST(GlobalsRecord, ResetRestoresTheStartValues) {
    // Globals is shared by the whole process, so each field is first moved off its start value;
    // otherwise the reset could do nothing and still pass.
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
