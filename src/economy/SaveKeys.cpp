#include "economy/SaveKeys.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Log.h"

namespace pf {

AuthoredDefaults& Authored() {
    static AuthoredDefaults defaults;
    return defaults;
}

namespace save {

int Setting<int>::Clamped(int v) const {
    if (v >= lo && v <= hi) return v;
    int clamped = std::clamp(v, lo, hi);
    Log::Error(Str("save: ", key, " set to ", v, ", outside ", lo, " to ", hi, "; saved as ", clamped));
    return clamped;
}

int Setting<int>::Add(int delta) const {
    // In 64 bits the sum cannot wrap; the range then bounds it.
    int next = int(std::clamp(int64_t(Get()) + delta, int64_t(lo), int64_t(hi)));
    PlayerPrefs::SetInt(key, next);
    return next;
}

float Setting<float>::Clamped(float v) const {
    if (!(v < lo) && !(v > hi)) return v;  // NaN passes through: PlayerPrefs refuses it
    float clamped = std::clamp(v, lo, hi);
    Log::Error(Str("save: ", key, " set to ", v, ", outside ", lo, " to ", hi, "; saved as ", clamped));
    return clamped;
}

namespace {

// Flags kept under keys made at run time: 1 = done or owned.
constexpr IntKey Flag(std::string_view key) {
    return IntKey{key, [] { return 0; }, 0, 1};
}

}  // namespace

std::string BonusLevelCurrentKey(int level) { return "BonusLevelCurrent" + std::to_string(level); }
int BonusLevelCurrent(int level) { return Flag(BonusLevelCurrentKey(level)).Get(); }
void SetBonusLevelCurrent(int level, int value) { Flag(BonusLevelCurrentKey(level)).Set(value); }

int ShopItemOwned(const AuthoredDefaults::ShopItem& item) {
    return Flag(item.ItemDataSaveName).Get(item.isStartPurchasedIndex);
}
void SetShopItemOwned(const AuthoredDefaults::ShopItem& item, int value) {
    Flag(item.ItemDataSaveName).Set(value);
}

int RewardCollected(const std::string& rewardKey) {
    return rewardKey.empty() ? 0 : Flag(rewardKey).Get();
}
void SetRewardCollected(const std::string& rewardKey, int value) {
    if (!rewardKey.empty()) Flag(rewardKey).Set(value);
}

}  // namespace save
}  // namespace pf
