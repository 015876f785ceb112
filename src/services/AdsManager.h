#pragma once
// The game's side of the ad network, the remote configuration, analytics and attribution:
// one instance for the whole run, on an object kept across scene loads (a second one made
// later removes itself at once). It is the AdsService the screens ask.
//
// Rewarded videos: a request shows the network's loaded video under its placement name and
// keeps the requester's grant. The grant runs once, when both the reward event and the
// close of that video have arrived, in either order; a duplicate reward, an event for a
// video nobody asked for, and the name the network reports back change nothing: the reward
// is the one the player asked for. A video that is closed early, fails, or never came
// grants nothing and calls the requester's `notGranted`, so nothing it set waits for a
// grant. A grant whose scene has been reloaded since the request is dropped.
//
// Interstitials are paced by two timers of game time (the regular one and the between-rounds
// one, their cool-downs set by the pacing variant); game time stands still while one shows.
// A failed interstitial load is tried again after 1, 2, 4 ... seconds, at most
// kMaxReloadSeconds apart.

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "services/AdNetwork.h"
#include "services/AdsService.h"
#include "services/AdsSettings.h"
#include "services/RemoteConfig.h"

namespace pf {

class Scene;

class AdsManager : public Component, public AdsService {
  public:
    static inline AdsManager* Instance = nullptr;
    static constexpr float kLateRewardSeconds = 1.f;   // a reward may follow its close by this much
    static constexpr float kLostVideoSeconds = 120.f;  // a video that never closes is given up
    static constexpr float kMaxReloadSeconds = 60.f;

    // A new object kept across scene loads, holding the manager, installed as the ads service.
    static AdsManager* Create(Scene& scene, const AdsSettings& settings, std::unique_ptr<AdNetwork> network,
                              std::unique_ptr<RemoteConfig> remote);

    // The rewarded placements, by reward index; index 0 has no name.
    static const std::vector<std::string>& PlacementNames();
    // The reward index of a placement name; -1 for a name outside the table.
    static int RewardIndex(const std::string& placement);
    // What the index grants, as the trace names it.
    static const char* RewardName(int index);

    AdsSettings settings;
    float CoolTime = 40, CoolTimeRound = 30;
    double CoolTimer = 0, CoolTimerRound = 0;
    bool iscolledTimerBool = false, iscolledRoundTimerBool = false;
    bool isaadShowing = false;
    bool isRewarded = false;
    int LoadRewardAdIndex = 0;

    // Saves the variants the remote configuration or the forced settings chose
    // ("PopupType", "SelectedBoosterIndex"); the layer that owns the saved keys fills it.
    std::function<void(int popupType, int boosterIndex)> saveVariants;
    // Hears the manager's trace events (`ad`, `reward`, `interstitial`).
    std::function<void(const char* event, nlohmann::json fields)> trace;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    bool IsRewardedVideoAvailable() const override;  // isRewardAvailable
    void ShowRewardedVideo(const std::string& placement, std::function<void()> granted) override;
    void ShowRewardedVideo(const std::string& placement, std::function<void()> granted,
                           std::function<void()> notGranted) override;
    // "Round_interstitial_Shown" goes on the between-rounds timer, every other label on the regular one.
    void ShowInterstitial(const std::string& label) override;
    void ShowIntrestitial(const std::string& placement);
    void ShowIntrestitialRound(const std::string& placement);
    // The play press: the between-rounds timer counts from each level's start.
    void ResetRoundTimer();
    // Pacing variant 0..3 (any other: the first's cool-downs).
    void ApplyPacing(int variant);

    void LoadBanner();
    void DestroyBanner();
    bool bannerShown() const { return bannerShown_; }
    bool interstitialShowing() const { return interstitialVideo_ != 0; }

    void SetPersonalised(bool on);
    AdPanel panel() const;
    void ClosePanel();
    AdNetwork& network() { return *network_; }

  private:
    struct Pending {
        int64_t video = 0;
        std::string placement;  // as asked
        int index = 0;
        std::function<void()> granted, notGranted;
        int64_t scene = 0;      // the scene load it was asked in
        bool rewarded = false;  // the reward event came
        bool closed = false;    // the close came
        float waited = 0;       // seconds since the close (late reward) or the show (lost video)
    };

    void OnRemoteLoaded(bool ok, const std::string& error);
    void SaveVariants(int popupType, int booster);
    void Handle(const AdEvent& e);
    void HandleRewarded(const AdEvent& e);
    void HandleInterstitial(const AdEvent& e);
    Pending* Find(int64_t video);
    void Finish(int64_t video, bool grant);
    void LoadInterstitialNow();
    void RestartCoolTimer();
    void NormalSpeed();
    const std::string& RewardString(int index) const;
    void Trace(const char* event, nlohmann::json fields);
    std::string NetworkLabel() const;

    std::unique_ptr<AdNetwork> network_;
    std::unique_ptr<RemoteConfig> remote_;
    std::vector<Pending> pending_;
    int64_t showingVideo_ = 0;
    int64_t interstitialVideo_ = 0;
    float reloadWait_ = 0, reloadIn_ = -1;
    bool bannerShown_ = false;
    bool started_ = false;
};

}  // namespace pf
