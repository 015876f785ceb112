#pragma once
// Every value the game keeps between runs: key, type and default. The key strings,
// their types and defaults are the saved-data format; never rename one. Values are
// read through on every access and written at once (PlayerPrefs).
//
//   int level = save::CurrentLevel.Get();
//   save::CurrentLevel.Set(level + 1);

#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"

namespace pf {

// Authored values that some defaults come from; filled from content at start-up
// (see LoadAuthoredDefaults) before any saved value is read.
struct AuthoredDefaults {
    int TotalCoin = 0;            // home board: starting coin balance
    int UnLockGridCount = 3;      // home board: cells unlocked at first
    int startPawnvalue = 50;      // home board: first pawn price
    int startGridvalue = 100;     // home board: first cell price
    int StartPlayerSkinInde = 0;  // home board: skin of a fresh install
    int StartSwordCount = 0;      // HUD: swords of a fresh install
    int startShieldCount = 0;     // HUD: shields of a fresh install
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
    const char* key;
    int (*fallback)();
    int Get() const { return PlayerPrefs::GetInt(key, fallback()); }
    // Some screens read a key with their own default.
    int Get(int otherDefault) const { return PlayerPrefs::GetInt(key, otherDefault); }
    void Set(int v) const { PlayerPrefs::SetInt(key, v); }
    bool Has() const { return PlayerPrefs::HasKey(key); }
};

template <>
struct Setting<float> {
    const char* key;
    float (*fallback)();
    float Get() const { return PlayerPrefs::GetFloat(key, fallback()); }
    void Set(float v) const { PlayerPrefs::SetFloat(key, v); }
    bool Has() const { return PlayerPrefs::HasKey(key); }
};

template <>
struct Setting<std::string> {
    const char* key;
    std::string Get() const { return PlayerPrefs::GetString(key, ""); }
    void Set(const std::string& v) const { PlayerPrefs::SetString(key, v); }
    bool Has() const { return PlayerPrefs::HasKey(key); }
};

using IntKey = Setting<int>;
using FloatKey = Setting<float>;
using StringKey = Setting<std::string>;

#define PF_INT(name, def) inline constexpr IntKey name{#name, [] { return int(def); }}
#define PF_INT_AUTHORED(name, field) inline constexpr IntKey name{#name, [] { return Authored().field; }}

// Progress and currency
PF_INT(CurrentLevel, 1);  // capped at 500
PF_INT_AUTHORED(DiamondValue, TotalCoin);
PF_INT(WinCount, 0);
PF_INT(LastSelectedGameTheme, 0);
PF_INT(ColorIndex, 0);
PF_INT(CurrentPointsTotal, 0);
PF_INT(CurrentUpgardeDragForceIndex, 0);
PF_INT(CurrentUpgardeDragAmountIndex, 0);
PF_INT(CurrentPlayerDragForceCost, 0);
PF_INT(CurrentPlayerDragAmountCost, 0);
inline constexpr float DefualtStartDragForce = 19;
inline constexpr float DefualtStartDragAmount = 1.2f;
inline constexpr FloatKey CurrentPlayerDragForceTotal{"CurrentPlayerDragForceTotal",
                                                      [] { return DefualtStartDragForce; }};
inline constexpr FloatKey CurrentPlayerDragAmountTotal{"CurrentPlayerDragAmountTotal",
                                                       [] { return DefualtStartDragAmount; }};

// Home board
inline constexpr StringKey PawnsPositions{"PawnsPositions"};
PF_INT_AUTHORED(UnlockGridCount, UnLockGridCount);
PF_INT_AUTHORED(NewPawnValue, startPawnvalue);
PF_INT_AUTHORED(NewGridValue, startGridvalue);

// Shop, skins and models
inline constexpr IntKey SkinItemPrice{"SkinItemPrice", [] { return Authored().skinPageStartPrice[0]; }};
inline constexpr IntKey SkinItemPrice1{"SkinItemPrice1", [] { return Authored().skinPageStartPrice[1]; }};
inline constexpr IntKey SkinItemPrice2{"SkinItemPrice2", [] { return Authored().skinPageStartPrice[2]; }};
PF_INT(ShopItemPackSeletedSkinPack, 0);
PF_INT(ShopItemNumberSeletedSkin, 0);
PF_INT(ShopItemPackSeletedModelPack, 0);
PF_INT(ShopItemNumberSeletedModel, 0);
PF_INT_AUTHORED(PlayerSkinColorIndex, StartPlayerSkinInde);
PF_INT(selectedModelIndex, 0);
PF_INT(SwordPowerShopValue, 0);  // 0: the price has not been set yet
PF_INT(ShieldPowerShopValue, 0);
PF_INT(SwordPowerPurchaseCount, 0);
PF_INT(ShieldPowerPurchaseCount, 0);
PF_INT(SwordPowerPurchaseLevel, 0);
PF_INT(ShieldPowerPurchaseLevel, 0);
PF_INT_AUTHORED(totalSwordAmount, StartSwordCount);
PF_INT_AUTHORED(totalShielAmount, startShieldCount);
PF_INT(ShopTutActivated, 0);  // 0 not started, 1 running, 2 done
PF_INT(HomeExtraCoin, 0);
PF_INT(ShopExtracoin, 0);

// Reward fill bar
PF_INT(RewardCurrentFill, 0);  // 0 to 100
PF_INT(CurrentRewardIndex, 0);
inline constexpr StringKey CurrentRewardKey{"CurrentRewardKey"};

// Arena choice of the current round
PF_INT(LastSelectedMapItem, 0);
PF_INT(LastSelectedMapSize, 0);
PF_INT(LastSelectedSpawnPosition, 0);
PF_INT(LastSelectedBarrierType, 0);
PF_INT(LastSelectedSkinItem, 0);

// Modes and tutorials
PF_INT(TComplete, 0);
PF_INT(isHomeTuteOne, 1);
PF_INT(isHomeTuteOnemerge, 1);
PF_INT(BonusCurrentLevel, 0);

// Settings and ad variants
PF_INT(isHapticOn, 1);  // 1 = haptics muted
PF_INT(isAutoCameraOn, 0);
PF_INT(PopupType, 1);
PF_INT(SelectedBoosterIndex, 1);

// [Home board: kept-aside copies and the catalogue's names]
// Ranged keys; the range is the values a read may take (the store's checks use it).
#ifndef PF_INT_RANGE
#define PF_INT_RANGE(name, def, lo, hi) inline constexpr IntKey name{#name, [] { return int(def); }}
#define PF_INT_AUTHORED_RANGE(name, field, lo, hi) inline constexpr IntKey name{#name, [] { return Authored().field; }}
#endif
// Saved boards that could not be read whole, kept as they were under
// "PawnsPositionsUnreadable1", "PawnsPositionsUnreadable2", ...; this counts them.
PF_INT_RANGE(PawnsPositionsUnreadableCount, 0, 0, 1000000);
std::string PawnsPositionsUnreadableKey(int n);
// Keeps `text` under the next free kept-aside key and returns that key.
std::string KeepUnreadablePawnsPositions(const std::string& text);
// True when `key` is a key of this catalogue or one the game makes at run time
// ("BonusLevelCurrent7", "PawnsPositionsUnreadable2"): content must not name its own keys so.
bool IsCatalogueKey(std::string_view key);

#undef PF_INT
#undef PF_INT_AUTHORED

// Keys made at run time.
// "BonusLevelCurrent" + the level in plain decimal (level 12 -> "BonusLevelCurrent12").
std::string BonusLevelCurrentKey(int level);
int BonusLevelCurrent(int level);  // default 0
void SetBonusLevelCurrent(int level, int value);
// Ownership of a shop item (1 = owned), default the item's authored start value.
int ShopItemOwned(const AuthoredDefaults::ShopItem& item);
void SetShopItemOwned(const AuthoredDefaults::ShopItem& item, int value);
// Ownership of the reward model named by "CurrentRewardKey" (default 0).
int RewardCollected(const std::string& rewardKey);
void SetRewardCollected(const std::string& rewardKey, int value);

}  // namespace save
}  // namespace pf
