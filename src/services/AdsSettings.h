#pragma once
// The ad manager's authored settings (ads.json): the app keys, the remote-configuration
// keys and the variants' values, the analytics labels of the rewards, the cool-down before
// the remote configuration arrives, the forced variants and the pages the links may open.

#include <string>
#include <vector>

namespace pf {

class ContentDir;

struct AdsSettings {
    std::string AndroidKey, iOSKey;
    std::vector<std::string> ABGroupString{"interstitial_pacing", "loss_offer", "powers"};
    std::vector<std::string> ABIntresetitialString{"pacing_40", "pacing_30", "pacing_25", "pacing_20"};
    std::vector<std::string> ABReviveString{"move_back", "skip", "revive"};
    std::vector<std::string> BoosterVarients{"powers_0", "powers_1", "powers_2", "powers_3"};
    std::vector<std::string> RewardStrings;  // by reward index, 12 entries
    float CoolTime = 40;
    bool ForceVariants = false;
    int Intrestitialvariant = 0, Rewardvariant = 1, Boostervariant = 1;
    bool isAdsEditor = false;
    bool isRewardAds = true;
    std::string partnersUrl;  // the publisher's page of its advertising partners

    // Reads ads.json; a bad value throws ContentError naming the file, the place and the problem.
    static AdsSettings Load(const ContentDir& dir);
};

}  // namespace pf
