#pragma once
// Rewarded videos and interstitials, as the screens ask for them. The game asks whether a
// video is available before it offers one, requests it by placement name, and goes on in
// the grant callback only when the player watched it to the end. Interstitials are
// requested by label and may or may not show; the game never waits for them.
//
// NoVideoAds is the service before the ad manager starts (and in tests of the screens
// alone): no video is ever available, so every offer shows its no-video form, and a
// request made anyway is refused at once without a grant. Interstitial requests are
// recorded. The ad manager (AdsManager.h) is the service of a running game.

#include <functional>
#include <string>
#include <vector>

namespace pf {

class AdsService {
  public:
    virtual ~AdsService() = default;
    virtual bool IsRewardedVideoAvailable() const = 0;
    // `granted` runs once the player has watched the video; not at all when it was closed
    // early, failed, or none was available.
    virtual void ShowRewardedVideo(const std::string& placement, std::function<void()> granted) = 0;
    // The same, and `notGranted` runs once when the request ends without a grant (no video,
    // closed early, failed), so a requester that set something while it waits can undo it.
    virtual void ShowRewardedVideo(const std::string& placement, std::function<void()> granted,
                                   std::function<void()> notGranted);
    virtual void ShowInterstitial(const std::string& label) = 0;

    // The service in use; never null.
    static AdsService& Get();
    static void Install(AdsService* ads);  // null puts the local backend back
};

class NoVideoAds : public AdsService {
  public:
    bool IsRewardedVideoAvailable() const override { return false; }
    using AdsService::ShowRewardedVideo;
    void ShowRewardedVideo(const std::string& placement, std::function<void()> granted) override;
    void ShowInterstitial(const std::string& label) override;

    // What was asked, in order: "rewarded:<placement>" (refused) and "interstitial:<label>".
    std::vector<std::string> requests;
};

}  // namespace pf
