#pragma once
// The local ad network: it loads, fills or not, shows a video as a panel with a countdown
// and a close button, and reports what happened a frame later, in the orders and failure
// forms real networks use. What each request meets is set at start:
//
//   always      every load fills and every video rewards
//   never       no load ever fills (nothing to show)
//   seeded:P    a load fills with chance P; a shown video now and then closes early, fails,
//               reports its reward after the close, twice, or under another name
//   script:FILE one outcome per line for the rewarded requests in order (below), and
//               "interstitial:" lines for the interstitial shows; when the lines run out
//               everything fills and rewards
//
// Script words: reward, nofill, loadfail, early, showfail, late (reward after the close),
// duplicate (two reward events), rename:NAME (the reward reported under NAME);
// interstitial:shown, interstitial:showfail, interstitial:loadfail. "#" starts a comment.
//
// A rewarded load that fails is tried again after 1, 2, 4 ... seconds, never more than
// kMaxRetrySeconds apart.

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "services/AdNetwork.h"

namespace pf {

class SimulatedAdNetwork : public AdNetwork {
  public:
    enum class Outcome { Reward, NoFill, LoadFail, Early, ShowFail, Late, Duplicate, Rename };
    enum class InterstitialOutcome { Shown, ShowFail, LoadFail };
    struct Scripted {
        Outcome outcome = Outcome::Reward;
        std::string name;  // rename's
    };

    struct Mode {
        enum Kind { Always, Never, Seeded, Script } kind = Always;
        double fill = 1;  // seeded
        std::deque<Scripted> rewarded;
        std::deque<InterstitialOutcome> interstitials;
    };
    // Parses --ads: "always", "never", "seeded:P" (0..1) or "script:FILE". An error names
    // the option or the file, the line and the problem.
    static std::optional<Mode> ParseMode(const std::string& text, std::string& error);
    // The outcomes of a script's text; `file` names it in errors.
    static std::optional<Mode> ParseScript(const std::string& file, const std::string& text,
                                           std::string& error);

    static constexpr float kLoadSeconds = 0.5f;
    static constexpr float kMaxRetrySeconds = 30.f;

    SimulatedAdNetwork(Mode mode, uint64_t seed);

    // Seconds a rewarded video counts down before its reward; the close button shows after
    // closeAfter of them; the end card closes itself endCard seconds after the countdown.
    float videoSeconds = 5.f;
    float interstitialSeconds = 3.f;
    float closeAfter = 2.f;
    float endCard = 2.f;

    std::string Name() const override { return "localads"; }
    void SetPersonalised(bool on) override { personalised_ = on; }
    bool personalised() const { return personalised_; }

    bool HasRewardedVideo() const override { return rewardedLoaded_; }
    int64_t ShowRewardedVideo(const std::string& placement) override;
    bool InterstitialReady() const override { return interstitialLoaded_; }
    void LoadInterstitial() override;
    int64_t ShowInterstitial() override;
    void LoadBanner() override;
    void DestroyBanner() override { bannerLoading_ = -1; }
    void Tick(float unscaledSeconds) override;
    std::vector<AdEvent> TakeEvents() override;
    AdPanel Panel() const override;
    void Close() override;

    // Rewarded loads tried so far, and the wait before the next one (for the back-off's tests).
    int rewardedLoads() const { return rewardedLoads_; }
    float retryWait() const { return retryWait_; }

  private:
    struct Playing {
        int64_t video = 0;
        bool interstitial = false;
        Scripted what;
        std::string placement;
        float elapsed = 0;
        bool countedDown = false;
    };
    void Emit(AdEventKind kind, int64_t video, std::string placement = {}, std::string error = {});
    bool Fills();
    Scripted NextRewarded();
    InterstitialOutcome NextInterstitial();
    void StartRewardedLoad(bool fail);
    void Finish(bool byPlayer);

    Mode mode_;
    std::mt19937_64 rng_;
    bool personalised_ = true;
    int64_t frame_ = 0;
    int64_t nextVideo_ = 1;
    struct Due {
        int64_t frame;
        AdEvent event;
    };
    std::vector<Due> queue_;

    bool rewardedLoaded_ = false;
    float rewardedLoading_ = -1;  // seconds until the load ends; < 0 none running
    bool rewardedLoadFails_ = false;
    float retryWait_ = 0;
    int rewardedLoads_ = 0;

    bool interstitialLoaded_ = false;
    float interstitialLoading_ = -1;
    bool interstitialLoadFails_ = false;
    std::optional<InterstitialOutcome> interstitialShow_;

    float bannerLoading_ = -1;

    std::optional<Playing> playing_;
};

}  // namespace pf
