#pragma once
// The ad network as the game reaches it: a rewarded video, an interstitial and a banner,
// each loaded, shown and reported through events. Events are collected on the game thread
// and handed out at the start of a later frame, as a real network's callbacks arrive, so
// nothing the game does in answer runs inside the call that asked.
//
// Every shown video has its own number, carried by all of its events: the manager matches
// events to the video it asked for and ignores the rest.

#include <cstdint>
#include <string>
#include <vector>

namespace pf {

enum class AdEventKind {
    RewardedOpened,
    RewardedStarted,
    RewardedClicked,
    RewardedRewarded,
    RewardedClosed,
    RewardedEnded,
    RewardedShowFailed,
    InterstitialReady,
    InterstitialLoadFailed,
    InterstitialShown,
    InterstitialShowFailed,
    InterstitialClicked,
    InterstitialClosed,
    BannerLoaded,
    BannerLoadFailed,
    BannerClicked,
};

const char* AdEventName(AdEventKind kind);

struct AdEvent {
    AdEventKind kind;
    int64_t video = 0;      // the shown video's number (rewarded and interstitial shows)
    std::string placement;  // the placement name the network reports (rewarded)
    std::string error;      // the failure's description
};

// What covers the screen while a video plays: the panel draws it and its close button
// calls Close.
struct AdPanel {
    bool shown = false;
    bool interstitial = false;
    float length = 0;       // the video's seconds
    float secondsLeft = 0;  // until the reward (or the end of an interstitial)
    bool closable = false;  // the close button shows
    bool waiting = false;   // closed, its reward may still come: the cover stays meanwhile
};

class AdNetwork {
  public:
    virtual ~AdNetwork() = default;
    // The network's name, as the analytics events carry it.
    virtual std::string Name() const = 0;
    // Personalised or not: the player's choice, passed with every request.
    virtual void SetPersonalised(bool on) = 0;

    virtual bool HasRewardedVideo() const = 0;
    // Starts the loaded video under the placement; its number (0: none was loaded).
    virtual int64_t ShowRewardedVideo(const std::string& placement) = 0;

    virtual bool InterstitialReady() const = 0;
    virtual void LoadInterstitial() = 0;
    virtual int64_t ShowInterstitial() = 0;

    virtual void LoadBanner() = 0;
    virtual void DestroyBanner() = 0;

    // One frame of real time: videos count down, loads finish.
    virtual void Tick(float unscaledSeconds) = 0;
    // The events due by now, in order, once each.
    virtual std::vector<AdEvent> TakeEvents() = 0;

    virtual AdPanel Panel() const = 0;
    // The player pressed the panel's close button.
    virtual void Close() = 0;
};

}  // namespace pf
