#pragma once
// Every value the game keeps between runs: key, type, default and the range of values the
// game can store there. The key strings, their types and defaults are the saved-data format;
// never rename one. Values are read through on every access and written at once (PlayerPrefs).
//
//   int level = save::CurrentLevel.Get();
//   save::WinCount.Add(1);  // saturates at the top of the key's range instead of wrapping
//
// A stored value outside its key's range is not one the game wrote: it reads as the default,
// is logged once and is copied aside before the key is next set (see PlayerPrefs). A Set
// outside the range is a mistake in the game; it is logged and the value is clamped into it.

#include <cfloat>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"

namespace pf {

// Authored values that some defaults come from; filled from content at start-up
// (see LoadAuthoredDefaults) before any saved value is read.
struct AuthoredDefaults {
    int TotalCoin = 0;                      // home board: starting coin balance
    int UnLockGridCount = 3;                // home board: cells unlocked at first
    int startPawnvalue = 50;                // home board: first pawn price
    int startGridvalue = 100;               // home board: first cell price
    int StartPlayerSkinInde = 0;            // home board: skin of a fresh install
    int StartSwordCount = 0;                // HUD: swords of a fresh install
    int startShieldCount = 0;               // HUD: shields of a fresh install
    int skinPageStartPrice[3] = {0, 0, 0};  // shop price pages 0..2
    struct ShopItem {
        std::string ItemDataSaveName = "Item1";
        int isStartPurchasedIndex = 0;
    };
    std::vector<ShopItem> shopItems;
};

AuthoredDefaults& Authored();

namespace save {

template <class T>
struct Setting;

template <>
struct Setting<int> {
    std::string_view key;
    int (*fallback)();
    int lo, hi;
    int Get() const { return PlayerPrefs::GetInt(key, fallback(), lo, hi); }
    // Some screens read a key with their own default.
    int Get(int otherDefault) const { return PlayerPrefs::GetInt(key, otherDefault, lo, hi); }
    void Set(int v) const { PlayerPrefs::SetInt(key, Clamped(v)); }
    // Counters and balances: the sum saturates at the ends of the range. Returns the new value.
    int Add(int delta) const;
    bool Has() const { return PlayerPrefs::HasKey(key); }
    int Clamped(int v) const;
};

template <>
struct Setting<float> {
    std::string_view key;
    float (*fallback)();
    float lo, hi;
    float Get() const { return PlayerPrefs::GetFloat(key, fallback(), lo, hi); }
    void Set(float v) const { PlayerPrefs::SetFloat(key, Clamped(v)); }
    bool Has() const { return PlayerPrefs::HasKey(key); }
    float Clamped(float v) const;
};

template <>
struct Setting<std::string> {
    std::string_view key;
    std::string Get() const { return PlayerPrefs::GetString(key, ""); }
    void Set(const std::string& v) const { PlayerPrefs::SetString(key, v); }
    bool Has() const { return PlayerPrefs::HasKey(key); }
};

using IntKey = Setting<int>;
using FloatKey = Setting<float>;
using StringKey = Setting<std::string>;

// The forms every catalogue key is declared with. The bounds are inclusive.
#define PF_INT_RANGE(name, def, lo, hi)            \
    inline constexpr IntKey name {                 \
#name, [] { return int(def); }, (lo), (hi) \
    }
#define PF_INT_AUTHORED_RANGE(name, field, lo, hi)         \
    inline constexpr IntKey name {                         \
#name, [] { return Authored().field; }, (lo), (hi) \
    }
#define PF_FLOAT_RANGE(name, def, lo, hi)            \
    inline constexpr FloatKey name {                 \
#name, [] { return float(def); }, (lo), (hi) \
    }

inline constexpr int kIntMax = std::numeric_limits<int>::max();
inline constexpr int kIntMin = std::numeric_limits<int>::min();

// Progress and currency
// A level above the cap is still read: the level HUD writes it back as 500.
PF_INT_RANGE(CurrentLevel, 1, 1, kIntMax);  // capped at 500
PF_INT_AUTHORED_RANGE(DiamondValue, TotalCoin, 0, kIntMax);
PF_INT_RANGE(WinCount, 0, 0, kIntMax);
PF_INT_RANGE(LastSelectedGameTheme, 0, 0, kIntMax);  // indices into authored tables, checked there
PF_INT_RANGE(ColorIndex, 0, 0, kIntMax);
PF_INT_RANGE(CurrentPointsTotal, 0, 0, kIntMax);
PF_INT_RANGE(CurrentUpgardeDragForceIndex, 0, 0, kIntMax);
PF_INT_RANGE(CurrentUpgardeDragAmountIndex, 0, 0, kIntMax);
PF_INT_RANGE(CurrentPlayerDragForceCost, 0, 0, kIntMax);
PF_INT_RANGE(CurrentPlayerDragAmountCost, 0, 0, kIntMax);
inline constexpr float DefualtStartDragForce = 19;
inline constexpr float DefualtStartDragAmount = 1.2f;
PF_FLOAT_RANGE(CurrentPlayerDragForceTotal, DefualtStartDragForce, 0.0f, FLT_MAX);
PF_FLOAT_RANGE(CurrentPlayerDragAmountTotal, DefualtStartDragAmount, 0.0f, FLT_MAX);

// Home board
inline constexpr StringKey PawnsPositions{"PawnsPositions"};  // validated record by record by the board
// Any count reads: the board clamps it to the cells it has, so a tampered count never
// shrinks the army to the default's few cells.
PF_INT_AUTHORED_RANGE(UnlockGridCount, UnLockGridCount, 1, kIntMax);
PF_INT_AUTHORED_RANGE(NewPawnValue, startPawnvalue, 0, kIntMax);
PF_INT_AUTHORED_RANGE(NewGridValue, startGridvalue, 0, kIntMax);

// Shop, skins and models
PF_INT_AUTHORED_RANGE(SkinItemPrice, skinPageStartPrice[0], 0, kIntMax);
PF_INT_AUTHORED_RANGE(SkinItemPrice1, skinPageStartPrice[1], 0, kIntMax);
PF_INT_AUTHORED_RANGE(SkinItemPrice2, skinPageStartPrice[2], 0, kIntMax);
PF_INT_RANGE(ShopItemPackSeletedSkinPack, 0, 0, kIntMax);
PF_INT_RANGE(ShopItemNumberSeletedSkin, 0, 0, kIntMax);
PF_INT_RANGE(ShopItemPackSeletedModelPack, 0, 0, kIntMax);
PF_INT_RANGE(ShopItemNumberSeletedModel, 0, 0, kIntMax);
PF_INT_AUTHORED_RANGE(PlayerSkinColorIndex, StartPlayerSkinInde, 0, kIntMax);
PF_INT_RANGE(selectedModelIndex, 0, 0, kIntMax);
PF_INT_RANGE(SwordPowerShopValue, 0, 0, kIntMax);  // 0: the price has not been set yet
PF_INT_RANGE(ShieldPowerShopValue, 0, 0, kIntMax);
PF_INT_RANGE(SwordPowerPurchaseCount, 0, 0, kIntMax);
PF_INT_RANGE(ShieldPowerPurchaseCount, 0, 0, kIntMax);
PF_INT_RANGE(SwordPowerPurchaseLevel, 0, 0, kIntMax);
PF_INT_RANGE(ShieldPowerPurchaseLevel, 0, 0, kIntMax);
PF_INT_AUTHORED_RANGE(totalSwordAmount, StartSwordCount, 0, kIntMax);
PF_INT_AUTHORED_RANGE(totalShielAmount, startShieldCount, 0, kIntMax);
PF_INT_RANGE(ShopTutActivated, 0, 0, 2);  // 0 not started, 1 running, 2 done
PF_INT_RANGE(HomeExtraCoin, 0, 0, 1);
PF_INT_RANGE(ShopExtracoin, 0, 0, 1);

// Reward fill bar
PF_INT_RANGE(RewardCurrentFill, 0, 0, 100);
PF_INT_RANGE(CurrentRewardIndex, 0, 0, kIntMax);
inline constexpr StringKey CurrentRewardKey{"CurrentRewardKey"};

// Arena choice of the current round
PF_INT_RANGE(LastSelectedMapItem, 0, 0, kIntMax);
PF_INT_RANGE(LastSelectedMapSize, 0, 0, 3);  // S, M, L, XL
PF_INT_RANGE(LastSelectedSpawnPosition, 0, 0, kIntMax);
PF_INT_RANGE(LastSelectedBarrierType, 0, 0, 3);  // box, moving, static, moving destroyer
PF_INT_RANGE(LastSelectedSkinItem, 0, 0, kIntMax);

// Modes and tutorials
PF_INT_RANGE(TComplete, 0, 0, 1);
PF_INT_RANGE(isHomeTuteOne, 1, 1, 2);
PF_INT_RANGE(isHomeTuteOnemerge, 1, 1, 4);  // phases 1 to 3, 4 when done
PF_INT_RANGE(BonusCurrentLevel, 0, 0, kIntMax);

// Settings and ad variants
PF_INT_RANGE(isHapticOn, 1, 0, 1);  // 1 = haptics muted
PF_INT_RANGE(isAutoCameraOn, 0, 0, 1);
// Sound and music toggles of the settings panel: 1 = plays (unlike "isHapticOn").
PF_INT_RANGE(isSoundOn, 1, 0, 1);
PF_INT_RANGE(isMusicOn, 1, 0, 1);
// The variants come from remote configuration or authored forced values, and every value has
// a meaning (any but 0 and 2 is the skip offer; any outside 1 to 3 the first price group).
PF_INT_RANGE(PopupType, 1, kIntMin, kIntMax);
PF_INT_RANGE(SelectedBoosterIndex, 1, kIntMin, kIntMax);
// The player's analytics-and-personalised-ads choice: 1 = on (analytics written, personalised
// ads asked for), 0 = off (no analytics, non-personalised ads).
PF_INT_RANGE(AnalyticsConsent, 1, 0, 1);

// [Home board: kept-aside copies and the catalogue's names]
// Saved boards that could not be read whole, kept as they were under
// "PawnsPositionsUnreadable1", "PawnsPositionsUnreadable2", ...; this counts them.
PF_INT_RANGE(PawnsPositionsUnreadableCount, 0, 0, 1000000);
std::string PawnsPositionsUnreadableKey(int n);
// Keeps `text` under the next free kept-aside key and returns that key.
std::string KeepUnreadablePawnsPositions(const std::string& text);
// True when `key` is a key of this catalogue or one the game makes at run time
// ("BonusLevelCurrent7", "PawnsPositionsUnreadable2"): content must not name its own keys so.
bool IsCatalogueKey(std::string_view key);

// Keys made at run time.
// "BonusLevelCurrent" + the level in plain decimal (level 12 -> "BonusLevelCurrent12").
std::string BonusLevelCurrentKey(int level);
int BonusLevelCurrent(int level);  // default 0; 0 or 1, like the ownerships below
void SetBonusLevelCurrent(int level, int value);
// "BonusLevelRetry" + the level: 1 once the paid replay of that bonus level has been taken,
// so a replay that is lost again is not offered a second time. Default 0.
std::string BonusLevelRetryKey(int level);
int BonusLevelRetry(int level);
void SetBonusLevelRetry(int level, int value);
// Ownership of a shop item (1 = owned), default the item's authored start value.
int ShopItemOwned(const AuthoredDefaults::ShopItem& item);
void SetShopItemOwned(const AuthoredDefaults::ShopItem& item, int value);
// Ownership of the reward model named by "CurrentRewardKey" (default 0).
int RewardCollected(const std::string& rewardKey);
void SetRewardCollected(const std::string& rewardKey, int value);

}  // namespace save
}  // namespace pf
