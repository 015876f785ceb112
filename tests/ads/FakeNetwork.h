#pragma once
// An ad network whose events the test writes: every show is recorded and nothing is
// reported until the test says what the network does.

#include <string>
#include <vector>

#include "services/AdNetwork.h"

namespace pf::adstest {

class FakeNetwork : public AdNetwork {
  public:
    bool rewardedLoaded = true, interstitialLoaded = true;
    std::vector<std::string> shows;  // "rewarded:<placement>", "interstitial"
    int interstitialLoads = 0, bannerLoads = 0;
    bool personalised = true;
    std::vector<AdEvent> pending;  // handed out at the next frame
    int64_t lastVideo = 0;

    std::string Name() const override { return "FakeNet"; }
    void SetPersonalised(bool on) override { personalised = on; }
    bool HasRewardedVideo() const override { return rewardedLoaded; }
    int64_t ShowRewardedVideo(const std::string& placement) override {
        shows.push_back("rewarded:" + placement);
        return ++lastVideo;
    }
    bool InterstitialReady() const override { return interstitialLoaded; }
    void LoadInterstitial() override { ++interstitialLoads; }
    int64_t ShowInterstitial() override {
        shows.push_back("interstitial");
        interstitialLoaded = false;
        return ++lastVideo;
    }
    void LoadBanner() override { ++bannerLoads; }
    void DestroyBanner() override {}
    void Tick(float) override {}
    std::vector<AdEvent> TakeEvents() override {
        std::vector<AdEvent> out;
        out.swap(pending);
        return out;
    }
    AdPanel Panel() const override { return {}; }
    void Close() override {}

    void Send(AdEventKind kind, int64_t video, std::string placement = {}, std::string error = {}) {
        pending.push_back({kind, video, std::move(placement), std::move(error)});
    }
};

}  // namespace pf::adstest
