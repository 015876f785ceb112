#pragma once
// Rewarded videos and interstitials, as the screens ask for them. The game asks whether a
// video is available before it offers one, requests it by placement name, and goes on in
// the grant callback only when the player watched it to the end. Interstitials are
// requested by label and may or may not show; the game never waits for them.
//
// The local backend (NoVideoAds) is what runs until the mediation service is built: no
// video is ever available, so every offer shows its no-video form, and a request made
// anyway is refused at once without a grant. Interstitial requests are recorded.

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
    virtual void ShowInterstitial(const std::string& label) = 0;

    // The service in use; never null.
    static AdsService& Get();
    static void Install(AdsService* ads);  // null puts the local backend back
};

class NoVideoAds : public AdsService {
  public:
    bool IsRewardedVideoAvailable() const override { return false; }
    void ShowRewardedVideo(const std::string& placement, std::function<void()> granted) override;
    void ShowInterstitial(const std::string& label) override;

    // What was asked, in order: "rewarded:<placement>" (refused) and "interstitial:<label>".
    std::vector<std::string> requests;
};

}  // namespace pf
