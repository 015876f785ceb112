#include "services/AdsService.h"

namespace pf {

namespace {
NoVideoAds g_local;
AdsService* g_ads = &g_local;
}  // namespace

AdsService& AdsService::Get() {
    return *g_ads;
}
void AdsService::Install(AdsService* ads) {
    g_ads = ads ? ads : &g_local;
}

void AdsService::ShowRewardedVideo(const std::string& placement, std::function<void()> granted,
                                   std::function<void()> notGranted) {
    // A service that knows only the two-argument request: it grants or refuses at once.
    const bool available = IsRewardedVideoAvailable();
    ShowRewardedVideo(placement, std::move(granted));
    if (!available && notGranted) notGranted();
}

void NoVideoAds::ShowRewardedVideo(const std::string& placement, std::function<void()>) {
    // Without a video the request fails at once and grants nothing.
    requests.push_back("rewarded:" + placement);
}

void NoVideoAds::ShowInterstitial(const std::string& label) {
    requests.push_back("interstitial:" + label);
}

}  // namespace pf
