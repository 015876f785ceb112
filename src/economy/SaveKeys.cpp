#include "economy/SaveKeys.h"

namespace pf {

AuthoredDefaults& Authored() {
    static AuthoredDefaults defaults;
    return defaults;
}

namespace save {

std::string BonusLevelCurrentKey(int level) { return "BonusLevelCurrent" + std::to_string(level); }
int BonusLevelCurrent(int level) { return PlayerPrefs::GetInt(BonusLevelCurrentKey(level), 0); }
void SetBonusLevelCurrent(int level, int value) { PlayerPrefs::SetInt(BonusLevelCurrentKey(level), value); }

int ShopItemOwned(const AuthoredDefaults::ShopItem& item) {
    return PlayerPrefs::GetInt(item.ItemDataSaveName, item.isStartPurchasedIndex);
}
void SetShopItemOwned(const AuthoredDefaults::ShopItem& item, int value) {
    PlayerPrefs::SetInt(item.ItemDataSaveName, value);
}

int RewardCollected(const std::string& rewardKey) {
    return rewardKey.empty() ? 0 : PlayerPrefs::GetInt(rewardKey, 0);
}
void SetRewardCollected(const std::string& rewardKey, int value) {
    if (!rewardKey.empty()) PlayerPrefs::SetInt(rewardKey, value);
}

}  // namespace save
}  // namespace pf
