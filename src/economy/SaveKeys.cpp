/*
 * Keeps saved settings inside their ranges and builds the keys that are made at run time. The
 * bonus, shop and reward accessors all go through Flag, which treats such a key as a 0 or 1
 * setting. KeepUnreadablePawnsPositions stores a damaged board under the next free number, and
 * IsCatalogueKey tells whether a name is already taken by the game. The key builders and
 * IsCatalogueKey share their prefixes as plain text, so a changed prefix must be changed in both.
 */
#include "economy/SaveKeys.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "engine/core/Log.h"

namespace pf {

// The one shared record, built on first use, so it can be called whatever the order in which files
// are initialised. LoadAuthoredDefaults replaces its contents; until then it holds the built-in
// values.
AuthoredDefaults& Authored() {
    static AuthoredDefaults defaults;
    return defaults;
}

namespace save {

// Both ends are allowed. A flag with range 0 to 1 that is set to 5 is logged and becomes 1; this
// only returns the value and saves nothing.
int Setting<int>::Clamped(int v) const {
    if (v >= lo && v <= hi) return v;
    int clamped = std::clamp(v, lo, hi);
    Log::Error(Str("save: ", key, " set to ", v, ", outside ", lo, " to ", hi, "; saved as ", clamped));
    return clamped;
}

// Stops at the ends of the range without logging, unlike Clamped: with a range of 0 to 1000, 990
// plus 25 saves and returns 1000. The caller learns the amount really added only by comparing with
// the value before.
int Setting<int>::Add(int delta) const {
    // In 64 bits the sum cannot wrap; the range then bounds it.
    int next = int(std::clamp(int64_t(Get()) + delta, int64_t(lo), int64_t(hi)));
    PlayerPrefs::SetInt(key, next);
    return next;
}

float Setting<float>::Clamped(float v) const {
    // Written with negations because every comparison with NaN is false; testing for v >= lo and v
    // <= hi instead would send NaN down to the clamp.
    if (!(v < lo) && !(v > hi)) return v;  // NaN passes through: PlayerPrefs refuses it
    float clamped = std::clamp(v, lo, hi);
    Log::Error(Str("save: ", key, " set to ", v, ", outside ", lo, " to ", hi, "; saved as ", clamped));
    return clamped;
}

namespace {

// Flags kept under keys made at run time: 1 = done or owned.
constexpr IntKey Flag(std::string_view key) {
    // The key arrives as a view, so its text must outlive the setting. The calls below build and
    // use the flag in one expression, which keeps a temporary string alive long enough; a flag
    // stored in a variable would not.
    return IntKey{key, [] { return 0; }, 0, 1};
}

}  // namespace

// Level 12 gives "BonusLevelCurrent12". Each level has a key of its own, so setting one leaves the
// others as they were.
std::string BonusLevelCurrentKey(int level) {
    return "BonusLevelCurrent" + std::to_string(level);
}
int BonusLevelCurrent(int level) {
    return Flag(BonusLevelCurrentKey(level)).Get();
}
void SetBonusLevelCurrent(int level, int value) {
    Flag(BonusLevelCurrentKey(level)).Set(value);
}

// A separate family from BonusLevelCurrent, so the two flags of one level are set and read
// independently.
std::string BonusLevelRetryKey(int level) {
    return "BonusLevelRetry" + std::to_string(level);
}
int BonusLevelRetry(int level) {
    return Flag(BonusLevelRetryKey(level)).Get();
}
void SetBonusLevelRetry(int level, int value) {
    Flag(BonusLevelRetryKey(level)).Set(value);
}

int ShopItemOwned(const AuthoredDefaults::ShopItem& item) {
    // The item's authored start state is the fallback, so an item marked 1 counts as owned before
    // anything has been saved for it.
    return Flag(item.ItemDataSaveName).Get(item.isStartPurchasedIndex);
}
void SetShopItemOwned(const AuthoredDefaults::ShopItem& item, int value) {
    Flag(item.ItemDataSaveName).Set(value);
}

// An empty key stands for no reward: it reads as not collected, and the setter below ignores it,
// so nothing is ever saved under an empty name.
int RewardCollected(const std::string& rewardKey) {
    return rewardKey.empty() ? 0 : Flag(rewardKey).Get();
}
void SetRewardCollected(const std::string& rewardKey, int value) {
    if (!rewardKey.empty()) Flag(rewardKey).Set(value);
}

// [Home board: kept-aside copies and the catalogue's names]

std::string PawnsPositionsUnreadableKey(int n) {
    return "PawnsPositionsUnreadable" + std::to_string(n);
}

// Saves the text under a fresh number and returns the key used, which the caller puts in its log.
// With a count of 2 the search starts at 3; with the count lost it starts at 1 and steps past
// copies 1 and 2 to reach 3. An earlier copy is therefore never overwritten.
std::string KeepUnreadablePawnsPositions(const std::string& text) {
    // Past every copy already kept, even if the count itself was lost.
    int n = std::max(PawnsPositionsUnreadableCount.Get(), 0) + 1;
    while (PlayerPrefs::HasKey(PawnsPositionsUnreadableKey(n))) ++n;
    const std::string key = PawnsPositionsUnreadableKey(n);
    // Covers the copy and its count, which belong together.
    PlayerPrefs::Batch both;
    PlayerPrefs::SetString(key, text);
    PawnsPositionsUnreadableCount.Set(n);
    return key;
}

namespace {
// True for the prefix followed by digits alone: "BonusLevelRetry3" passes, while "BonusLevelRetry"
// and "BonusLevelRetry3b" do not. No number is parsed, so its length does not matter.
bool HasNumberAfter(std::string_view key, std::string_view prefix) {
    if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) return false;
    for (char c : key.substr(prefix.size()))
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}
}  // namespace

// LoadAuthoredDefaults uses this to refuse a shop item whose save name is one of the game's own.
// The list is kept by hand: a new setting must be added here, or an item could share its key and
// the two would overwrite each other. The shop items' own names are absent because they come from
// content.
bool IsCatalogueKey(std::string_view key) {
    static const std::string_view names[] = {CurrentLevel.key,
                                             DiamondValue.key,
                                             WinCount.key,
                                             LastSelectedGameTheme.key,
                                             ColorIndex.key,
                                             CurrentPointsTotal.key,
                                             CurrentUpgardeDragForceIndex.key,
                                             CurrentUpgardeDragAmountIndex.key,
                                             CurrentPlayerDragForceCost.key,
                                             CurrentPlayerDragAmountCost.key,
                                             CurrentPlayerDragForceTotal.key,
                                             CurrentPlayerDragAmountTotal.key,
                                             PawnsPositions.key,
                                             UnlockGridCount.key,
                                             NewPawnValue.key,
                                             NewGridValue.key,
                                             SkinItemPrice.key,
                                             SkinItemPrice1.key,
                                             SkinItemPrice2.key,
                                             ShopItemPackSeletedSkinPack.key,
                                             ShopItemNumberSeletedSkin.key,
                                             ShopItemPackSeletedModelPack.key,
                                             ShopItemNumberSeletedModel.key,
                                             PlayerSkinColorIndex.key,
                                             selectedModelIndex.key,
                                             SwordPowerShopValue.key,
                                             ShieldPowerShopValue.key,
                                             SwordPowerPurchaseCount.key,
                                             ShieldPowerPurchaseCount.key,
                                             SwordPowerPurchaseLevel.key,
                                             ShieldPowerPurchaseLevel.key,
                                             totalSwordAmount.key,
                                             totalShielAmount.key,
                                             ShopTutActivated.key,
                                             HomeExtraCoin.key,
                                             ShopExtracoin.key,
                                             RewardCurrentFill.key,
                                             CurrentRewardIndex.key,
                                             CurrentRewardKey.key,
                                             LastSelectedMapItem.key,
                                             LastSelectedMapSize.key,
                                             LastSelectedSpawnPosition.key,
                                             LastSelectedBarrierType.key,
                                             LastSelectedSkinItem.key,
                                             TComplete.key,
                                             isHomeTuteOne.key,
                                             isHomeTuteOnemerge.key,
                                             BonusCurrentLevel.key,
                                             isHapticOn.key,
                                             isAutoCameraOn.key,
                                             isSoundOn.key,
                                             isMusicOn.key,
                                             PopupType.key,
                                             SelectedBoosterIndex.key,
                                             AnalyticsConsent.key,
                                             PawnsPositionsUnreadableCount.key};
    for (std::string_view n : names)
        if (n == key) return true;
    // Keys made at run time cannot be listed, so they are recognised by prefix and number; a new
    // numbered family needs its own test here.
    return HasNumberAfter(key, "BonusLevelCurrent") || HasNumberAfter(key, "BonusLevelRetry") || HasNumberAfter(key, "PawnsPositionsUnreadable");
}

}  // namespace save
}  // namespace pf
