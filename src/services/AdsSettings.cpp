/*
 * Builds an AdsSettings from the content's ads.json and stops at a value that breaks a rule. Load
 * first limits which members may appear, then fills a local value that it returns only at the end,
 * so a failure leaves no half-filled settings behind. The lists pass through Strings, which
 * insists on an exact length.
 */
#include "services/AdsSettings.h"

#include "engine/content/ContentDir.h"

namespace pf {

namespace {
std::vector<std::string> Strings(const JsonView& list, size_t count) {
    if (list.NonEmptyList().size() != count) list.Fail("must hold " + std::to_string(count) + " strings");
    std::vector<std::string> out;
    for (JsonView s : list) {
        std::string v = s.NonEmptyString();
        if (v.size() > 128) s.Fail("is longer than 128 characters");
        out.push_back(std::move(v));
    }
    return out;
}
}  // namespace

AdsSettings AdsSettings::Load(const ContentDir& dir) {
    JsonView root = dir.Load("ads.json");
    root.AllowMembers({"about", "AndroidKey", "iOSKey", "ABGroupString", "ABIntresetitialString",
                       "ABReviveString", "BoosterVarients", "RewardStrings", "CoolTime", "ForceVariants",
                       "Intrestitialvariant", "Rewardvariant", "Boostervariant", "isAdsEditor", "isRewardAds",
                       "partnersUrl"});
    AdsSettings a;
    a.AndroidKey = root["AndroidKey"].String();
    a.iOSKey = root["iOSKey"].String();
    a.ABGroupString = Strings(root["ABGroupString"], 3);
    a.ABIntresetitialString = Strings(root["ABIntresetitialString"], 4);
    a.ABReviveString = Strings(root["ABReviveString"], 3);
    a.BoosterVarients = Strings(root["BoosterVarients"], 4);
    a.RewardStrings = Strings(root["RewardStrings"], 12);
    a.CoolTime = root["CoolTime"].Float(0, 3600);
    a.ForceVariants = root.Get("ForceVariants", false);
    // The upper bounds are the last indexes of lists like those above: 3 for four strings, 2 for
    // three. Changing a list's length means revisiting these ranges too.
    a.Intrestitialvariant = root.Get("Intrestitialvariant", 0, 0, 3);
    a.Rewardvariant = root.Get("Rewardvariant", 1, 0, 2);
    a.Boostervariant = root.Get("Boostervariant", 1, 0, 3);
    a.isAdsEditor = root.Get("isAdsEditor", false);
    a.isRewardAds = root.Get("isRewardAds", true);
    a.partnersUrl = root["partnersUrl"].NonEmptyString();
    // rfind from position 0 can match only at the start, so this tests the prefix.
    if (a.partnersUrl.rfind("https://", 0) != 0) root["partnersUrl"].Fail("must be an https address");
    return a;
}

}  // namespace pf
