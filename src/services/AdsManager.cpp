// AdsManager: start and the remote variants, the rewarded flow, the interstitials and
// their pacing, the banner.
//
// Index
// [SECTION] Start and variants
// [SECTION] Frame
// [SECTION] Rewarded videos
// [SECTION] Interstitials
// [SECTION] Banner and panel

#include "services/AdsManager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "services/Analytics.h"

namespace pf {

namespace {
// Indexed by reward index, in step with PlacementNames: "Shop" is entry 3 in both, giving
// "shop_coins". Index 0 repeats "home_coins" because ShowRewardedVideo turns an unknown placement
// into 0.
const char* const kRewardNames[] = {"home_coins", "home_coins", "extra_pawn",   "shop_coins",
                                    "double",     "skip",       "bonus_double", "bonus_retry",
                                    "revive",     "move_back",  "extra_fill",   "reward_model"};
constexpr const char* kRewardedType = "rewarded_video";
constexpr const char* kInterstitialType = "interstitial";
constexpr const char* kBannerType = "banner";
}  // namespace

// [SECTION] Start and variants ---------------------------------------------------------

AdsManager* AdsManager::Create(Scene& scene, const AdsSettings& settings, std::unique_ptr<AdNetwork> network,
                               std::unique_ptr<RemoteConfig> remote) {
    GameObject* g = scene.Create("AdsManager");
    g->dontDestroyOnLoad = true;
    // Awake has to run inside AddComponent, since it alone sets Instance, which the return below
    // compares. The settings, network and remote arrive after it, so Awake cannot use them; Start
    // is the first step that may.
    AdsManager* m = g->AddComponent<AdsManager>();
    m->settings = settings;
    m->CoolTime = settings.CoolTime;
    m->network_ = std::move(network);
    m->remote_ = std::move(remote);
    // Null when an earlier manager holds Instance. The network and remote have already been moved
    // into the rejected copy by then and go with it.
    return Instance == m ? m : nullptr;
}

const std::vector<std::string>& AdsManager::PlacementNames() {
    // The position is the reward index, so the order must match kRewardNames and
    // settings.RewardStrings. Inserting a name in the middle shifts every reward after it.
    static const std::vector<std::string> names{"",
                                                "Home_Screen",
                                                "Sub_Level",
                                                "Shop",
                                                "End_Level_Double",
                                                "End_Level_Skip",
                                                "Bonus_level_win_double",
                                                "Bonus_level_fail_try",
                                                "End_Level_Revive",
                                                "End_Level_MoveBack",
                                                "20First_Time",
                                                "Collect_Reward"};
    return names;
}

int AdsManager::RewardIndex(const std::string& placement) {
    // A second name for index 10, the slot of "20First_Time", so both placements give
    // "extra_fill".
    if (placement == "20Second_Time") return 10;
    const auto& names = PlacementNames();
    // Starts at 1 because index 0 is the nameless slot, reached only through the fallback in
    // ShowRewardedVideo.
    for (size_t i = 1; i < names.size(); ++i)
        if (names[i] == placement) return int(i);
    return -1;
}

const char* AdsManager::RewardName(int index) {
    // 12 is the length of kRewardNames and has to grow with it.
    return index >= 0 && index < 12 ? kRewardNames[index] : "none";
}

void AdsManager::Awake() {
    if (Instance && Instance != this) {
        // The run's manager is already there: this copy goes at once.
        scene().Destroy(&gameObject());
        return;
    }
    // Set before the service is installed. Every later frame method compares Instance with this,
    // so a duplicate still waiting for its destruction does no work.
    Instance = this;
    AdsService::Install(this);
}

void AdsManager::OnDestroy() {
    // A duplicate that removes itself passes here too; without this check it would uninstall the
    // running manager.
    if (Instance != this) return;
    Instance = nullptr;
    AdsService::Install(nullptr);
    // An interstitial holds game time at 0, and with the manager gone no close event would release
    // it. Otherwise the current scale is left alone.
    Time::timeScale = interstitialVideo_ ? 1.f : Time::timeScale;
}

void AdsManager::Start() {
    if (Instance != this || !network_) return;
    started_ = true;
    // The answer comes back through OnRemoteLoaded, which applies the forced variants again after
    // the remote ones. Forced settings therefore win whether the answer comes before or after the
    // block below.
    if (remote_) remote_->Fetch([this](bool ok, const std::string& error) { OnRemoteLoaded(ok, error); });
    if (settings.ForceVariants) {
        ApplyPacing(settings.Intrestitialvariant);
        SaveVariants(settings.Rewardvariant, settings.Boostervariant);
    }
    LoadBanner();
    LoadInterstitialNow();
    Analytics::Attribution("Game Start Event", {{"af_event_start", "Start"}});
}

void AdsManager::ApplyPacing(int variant) {
    // Each row is {CoolTime, CoolTimeRound} in seconds: variant 2 gives 25 and 25. A variant
    // outside the table, such as the -1 of an unlisted remote value, uses row 0 with 40 and 30.
    static const float table[4][2] = {{40, 30}, {30, 30}, {25, 25}, {20, 20}};
    const int v = variant >= 0 && variant < 4 ? variant : 0;
    CoolTime = table[v][0];
    CoolTimeRound = table[v][1];
    // A timer that had stopped at the old cool-down counts on toward a longer one.
    if (CoolTimer < CoolTime) iscolledTimerBool = false;
    if (CoolTimerRound < CoolTimeRound) iscolledRoundTimerBool = false;
}

void AdsManager::SaveVariants(int popupType, int booster) {
    if (saveVariants) saveVariants(popupType, booster);
}

void AdsManager::OnRemoteLoaded(bool ok, const std::string& error) {
    if (!ok) {
        // The saved variants and the authored cool-downs stay as they are.
        Log::Info("remote configuration not loaded: " + error);
        Trace("remote_config", {{"loaded", false}});
        return;
    }
    const AdsSettings& s = settings;
    // Turns a remote string into its position in the list of known values, which is the variant
    // number; -1 means the value is not listed.
    auto position = [](const std::vector<std::string>& values, const std::string& v) {
        auto it = std::find(values.begin(), values.end(), v);
        return it == values.end() ? -1 : int(it - values.begin());
    };
    const int pacing =
        position(s.ABIntresetitialString, remote_->Get(s.ABGroupString[0], s.ABIntresetitialString[0]));
    ApplyPacing(pacing);
    const int loss = position(s.ABReviveString, remote_->Get(s.ABGroupString[1], s.ABReviveString[1]));
    // Only positions 0 and 2 pass through; position 1, any higher one and an unlisted value (-1)
    // all become 1.
    const int popupType = loss == 0 ? 0 : loss == 2 ? 2 : 1;
    // An unlisted booster value gives -1, raised to 0 so that the first booster is saved.
    const int booster =
        std::max(0, position(s.BoosterVarients, remote_->Get(s.ABGroupString[2], s.BoosterVarients[0])));
    SaveVariants(popupType, booster);
    // Runs last so that the forced values overwrite the remote ones just applied and saved.
    if (s.ForceVariants) {
        ApplyPacing(s.Intrestitialvariant);
        SaveVariants(s.Rewardvariant, s.Boostervariant);
    }
    Trace("remote_config", {{"loaded", true},
                            {"CoolTime", CoolTime},
                            {"CoolTimeRound", CoolTimeRound},
                            {"PopupType", s.ForceVariants ? s.Rewardvariant : popupType},
                            {"SelectedBoosterIndex", s.ForceVariants ? s.Boostervariant : booster}});
}

void AdsManager::SetPersonalised(bool on) {
    if (network_) network_->SetPersonalised(on);
}

// [SECTION] Frame ----------------------------------------------------------------------

void AdsManager::Update() {
    if (Instance != this || !network_) return;
    if (remote_) remote_->Tick();
    // Real time, because an interstitial sets the time scale to 0: with scaled time its countdown,
    // the waits below and the reload delay would stand still.
    const float dt = Time::unscaledDeltaTime;
    network_->Tick(dt);
    // Handlers, and the grants they run, execute here, before the loop over pending_. A grant may
    // therefore request another video and append to pending_ without disturbing that loop.
    for (const AdEvent& e : network_->TakeEvents()) Handle(e);

    // Late rewards and lost videos.
    std::vector<int64_t> expired;
    for (Pending& p : pending_) {
        p.waited += dt;
        // A closed entry is still here only because its reward has not come, as reward and close
        // together finish it at once. An unclosed one is given up after 120 seconds, counted from
        // its show.
        if ((p.closed && p.waited >= kLateRewardSeconds) || (!p.closed && p.waited >= kLostVideoSeconds))
            expired.push_back(p.video);
    }
    // Numbers are collected first and looked up again here, because Finish erases from pending_
    // and its callback may add a new entry; either would break a loop running over the vector
    // itself.
    for (int64_t v : expired) {
        if (Pending* p = Find(v); p && !p->closed) {
            Log::Warning("ads: a rewarded video never closed; given up");
            // Frees the showing state, or every later rewarded request would be ignored. The
            // comparison keeps a newer video's state untouched.
            if (showingVideo_ == v) showingVideo_ = 0, isaadShowing = false;
        }
        Finish(v, false);
    }

    // A negative reloadIn_ means no retry is scheduled, and the first test keeps it from counting
    // down. With a delay of 1 and frames of 0.4 seconds it goes 0.6, 0.2, -0.2 and loads on the
    // third frame.
    if (reloadIn_ >= 0 && (reloadIn_ -= dt) <= 0) {
        reloadIn_ = -1;
        network_->LoadInterstitial();
    }

    // The pacing timers count game time up to their cool-downs.
    const double gameDt = Time::deltaTime;
    // The flag stops the count and makes the load request happen once per cool-down. Whether an
    // interstitial may show is decided by comparing the timer itself, not the flag.
    if (!iscolledTimerBool && (CoolTimer += gameDt) >= CoolTime) {
        iscolledTimerBool = true;
        LoadInterstitialNow();
    }
    if (!iscolledRoundTimerBool && (CoolTimerRound += gameDt) >= CoolTimeRound) {
        iscolledRoundTimerBool = true;
        LoadInterstitialNow();
    }
}

void AdsManager::LateUpdate() {
    // Whatever the frame's sequences set, game time stays still under an interstitial.
    if (Instance == this && interstitialVideo_) Time::timeScale = 0;
}

void AdsManager::Handle(const AdEvent& e) {
    switch (e.kind) {
        case AdEventKind::BannerLoaded:
            Analytics::Ad("loaded", kBannerType, NetworkLabel(), "Banner_Bottom");
            // LoadBanner has already set this; the event confirms it, or sets it again after an
            // earlier failure.
            bannerShown_ = true;
            break;
        case AdEventKind::BannerLoadFailed:
            Analytics::Ad("failed_show", kBannerType, NetworkLabel(), "Banner_Bottom");
            bannerShown_ = false;
            break;
        case AdEventKind::BannerClicked:
            Analytics::Ad("clicked", kBannerType, NetworkLabel(), "Banner_Bottom");
            break;
        case AdEventKind::InterstitialReady:
        case AdEventKind::InterstitialLoadFailed:
        case AdEventKind::InterstitialShown:
        case AdEventKind::InterstitialShowFailed:
        case AdEventKind::InterstitialClicked:
        case AdEventKind::InterstitialClosed:
            HandleInterstitial(e);
            break;
        // The remaining kinds are the rewarded ones. A new kind that is not listed above would
        // land here too.
        default:
            HandleRewarded(e);
            break;
    }
}

void AdsManager::Trace(const char* event, nlohmann::json fields) {
    if (trace) trace(event, std::move(fields));
}

std::string AdsManager::NetworkLabel() const {
    std::string name = network_ ? network_->Name() : std::string();
    // The cast is needed because tolower is undefined for negative values, which a plain char can
    // hold.
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

void AdsManager::NormalSpeed() {
    // Does nothing while an interstitial shows, so a rewarded event cannot restart the game
    // beneath it. Code that ends an interstitial must clear interstitialVideo_ before calling
    // this.
    if (!interstitialVideo_) Time::timeScale = 1;
}

void AdsManager::RestartCoolTimer() {
    CoolTimer = 0;
    // Without clearing the flag, Update would never count the zeroed timer up again.
    iscolledTimerBool = false;
}

// [SECTION] Rewarded videos ------------------------------------------------------------

bool AdsManager::IsRewardedVideoAvailable() const {
    // With isAdsEditor set the answer is yes whatever the network holds; a request still needs a
    // loaded video to show one.
    if (settings.isAdsEditor) return true;
    return settings.isRewardAds && network_ && network_->HasRewardedVideo();
}

const std::string& AdsManager::RewardString(int index) const {
    // The function returns a reference, so an index outside the list needs a string that outlives
    // the call.
    static const std::string none;
    return index >= 0 && size_t(index) < settings.RewardStrings.size() ? settings.RewardStrings[size_t(index)]
                                                                       : none;
}

void AdsManager::ShowRewardedVideo(const std::string& placement, std::function<void()> granted) {
    ShowRewardedVideo(placement, std::move(granted), {});
}

void AdsManager::ShowRewardedVideo(const std::string& placement, std::function<void()> granted,
                                   std::function<void()> notGranted) {
    // An ignored request calls neither granted nor notGranted, so the caller hears nothing back
    // from it.
    if (isaadShowing) {
        // A second press while the video shows asks for nothing.
        Trace("ad", {{"kind", "request"}, {"placement", placement}, {"outcome", "ignored"}});
        return;
    }
    isRewarded = false;
    const int index = RewardIndex(placement);
    // An unknown placement gives -1 and is stored as 0, so its video still shows and is traced as
    // "home_coins".
    LoadRewardAdIndex = std::max(index, 0);
    int64_t video = 0;
    if (settings.isRewardAds && network_ && network_->HasRewardedVideo())
        video = network_->ShowRewardedVideo(placement);
    // Zero covers rewarded ads switched off, no network, nothing loaded and a show that did not
    // start. notGranted then runs inside this very call, before it returns to the requester.
    if (!video) {
        isaadShowing = false;
        Trace("ad", {{"kind", "request"}, {"placement", placement}, {"outcome", "no_video"}});
        if (notGranted) notGranted();
        return;
    }
    // A rewarded video also pushes back the next regular interstitial by a whole cool-down.
    RestartCoolTimer();
    isaadShowing = true;
    showingVideo_ = video;
    Pending p;
    p.video = video;
    p.placement = placement;
    p.index = LoadRewardAdIndex;
    p.granted = std::move(granted);
    p.notGranted = std::move(notGranted);
    // Finish compares this count with the scene's current one to see whether the requester's
    // screen has been cleared away since.
    p.scene = scene().clears();
    // Events are handed out in a later frame, so the entry is in place before any of this video's
    // events look for it.
    pending_.push_back(std::move(p));
    Analytics::Ad("show", kRewardedType, NetworkLabel() + " ", placement);
    Trace("ad", {{"kind", "request"}, {"placement", placement}, {"outcome", "shown"}, {"video", video}});
}

AdsManager::Pending* AdsManager::Find(int64_t video) {
    // The pointer is into the vector: it is valid only until an entry is added or erased, so
    // callers must not use it after Finish.
    for (Pending& p : pending_)
        if (p.video == video) return &p;
    return nullptr;
}

void AdsManager::HandleRewarded(const AdEvent& e) {
    Pending* p = Find(e.video);
    const char* name = AdEventName(e.kind);
    if (!p) {
        Trace("ad", {{"kind", name}, {"placement", e.placement}, {"outcome", "stray"}, {"video", e.video}});
        return;
    }
    // A closed video may still wait for its reward while the next one shows. If video 7 waits and
    // 8 is on screen, a late event of 7 must not clear the showing state of 8.
    const bool current = showingVideo_ == e.video;
    switch (e.kind) {
        case AdEventKind::RewardedOpened:
            break;
        case AdEventKind::RewardedStarted:
            Analytics::Ad("show", kRewardedType, NetworkLabel(), RewardString(p->index));
            break;
        case AdEventKind::RewardedClicked:
            Analytics::Ad("clicked", kRewardedType, NetworkLabel(), e.placement);
            break;
        case AdEventKind::RewardedRewarded: {
            // The entry outlives its first reward until the close, so a second reward event can
            // still find it; it must not restart the cool-down or be counted again.
            if (p->rewarded) {
                Trace("ad", {{"kind", name},
                             {"placement", e.placement},
                             {"outcome", "duplicate"},
                             {"video", e.video}});
                return;
            }
            p->rewarded = true;
            isRewarded = true;
            NormalSpeed();
            RestartCoolTimer();
            Analytics::Ad("reward_received", kRewardedType, NetworkLabel(), e.placement);
            Trace("ad",
                  {{"kind", name}, {"placement", e.placement}, {"outcome", "rewarded"}, {"video", e.video}});
            // The close came first and the entry was waiting. In the usual order the grant runs
            // from the RewardedClosed case instead.
            if (p->closed) Finish(e.video, true);
            return;
        }
        case AdEventKind::RewardedClosed:
            // Cleared before Finish can run a callback, so that a callback asking for another
            // video is not ignored.
            if (current) showingVideo_ = 0, isaadShowing = false;
            Trace("ad", {{"kind", name},
                         {"placement", e.placement},
                         {"outcome", p->rewarded ? "watched" : "closed"},
                         {"video", e.video}});
            // A repeated close must not reset the wait, which would extend the time allowed for a
            // late reward.
            if (p->closed) return;
            p->closed = true;
            // Until now this counted from the show. After a 30-second video it would already
            // exceed kLateRewardSeconds, and Update would expire the entry in this same frame.
            p->waited = 0;
            // Without its reward yet the video waits a moment for a late one.
            if (p->rewarded) Finish(e.video, true);
            return;
        case AdEventKind::RewardedEnded:
            // Only frees the showing state. The entry stays in pending_, since its close or reward
            // may still follow.
            if (current) showingVideo_ = 0, isaadShowing = false;
            return;
        case AdEventKind::RewardedShowFailed:
            if (current) showingVideo_ = 0, isaadShowing = false;
            NormalSpeed();
            Analytics::Ad("failed_show", kRewardedType, NetworkLabel(),
                          RewardString(p->index) + "   Error :" + e.error);
            Trace("ad",
                  {{"kind", name}, {"placement", e.placement}, {"outcome", "failed"}, {"video", e.video}});
            // Comes last because it erases the entry p points to; the analytics call above still
            // reads its index.
            Finish(e.video, false);
            return;
        default:
            return;
    }
}

void AdsManager::Finish(int64_t video, bool grant) {
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [video](const Pending& p) { return p.video == video; });
    if (it == pending_.end()) return;
    // Moved out and erased before any callback runs. A callback can then request another video
    // freely, and a second Finish for the same number finds nothing, which keeps the grant to one
    // run.
    Pending p = std::move(*it);
    pending_.erase(it);
    isRewarded = false;
    // Neither callback runs in this case, as both may refer to objects of the old scene.
    if (p.scene != scene().clears()) {
        // Its screen is gone with the old scene: nothing of the new one is touched.
        Trace("reward",
              {{"placement", p.placement}, {"granted", grant ? "dropped" : "none"}, {"video", video}});
        return;
    }
    if (!grant) {
        if (p.notGranted) p.notGranted();
        return;
    }
    RestartCoolTimer();
    NormalSpeed();
    Trace("reward", {{"placement", p.placement}, {"granted", RewardName(p.index)}, {"video", video}});
    // Runs after the timer and the time scale are set, so a scale the requester chooses in its
    // grant is not overwritten here.
    if (p.granted) p.granted();
}

// [SECTION] Interstitials --------------------------------------------------------------

void AdsManager::LoadInterstitialNow() {
    // A scheduled retry blocks other loads. Otherwise each cool-down or refused show would call
    // the network during the back-off and defeat the growing delay.
    if (!network_ || network_->InterstitialReady() || reloadIn_ >= 0) return;
    network_->LoadInterstitial();
}

void AdsManager::ShowInterstitial(const std::string& label) {
    if (label == "Round_interstitial_Shown")
        ShowIntrestitialRound(label);
    else
        ShowIntrestitial(label);
}

void AdsManager::ShowIntrestitial(const std::string& placement) {
    const bool ready = network_ && network_->InterstitialReady();
    int64_t video = 0;
    // The timer must have reached its cool-down and no other video may be showing. A refusal
    // leaves CoolTimer as it is, so the next call can succeed as soon as the blocking condition
    // ends.
    if (ready && CoolTimer >= CoolTime && !isaadShowing && !interstitialVideo_)
        video = network_->ShowInterstitial();
    Trace("interstitial", {{"label", placement}, {"shown", video != 0}});
    if (!video) {
        // Load only when none was ready; a refusal by pacing keeps the loaded interstitial for
        // later.
        if (!ready) LoadInterstitialNow();
        return;
    }
    interstitialVideo_ = video;
    Analytics::Ad("show", kInterstitialType, NetworkLabel(), placement);
    RestartCoolTimer();
    // Stops the game at once; LateUpdate repeats it each frame until interstitialVideo_ is
    // cleared.
    Time::timeScale = 0;
}

void AdsManager::ShowIntrestitialRound(const std::string& placement) {
    const bool ready = network_ && network_->InterstitialReady();
    int64_t video = 0;
    if (ready && CoolTimerRound >= CoolTimeRound && !isaadShowing && !interstitialVideo_)
        video = network_->ShowInterstitial();
    Trace("interstitial", {{"label", placement}, {"shown", video != 0}});
    // Reset whatever the outcome, unlike the regular timer. With a cool-down of 30, a call at 20
    // seconds is refused and the count starts again from 0. It must follow the comparison above,
    // which reads the timer.
    ResetRoundTimer();
    if (!video) {
        // Refused: the round interstitial waits another whole cool-down.
        if (!ready) LoadInterstitialNow();
        return;
    }
    interstitialVideo_ = video;
    Analytics::Ad("show", kInterstitialType, NetworkLabel(), placement);
    // A round interstitial delays the regular one as well, so the two do not follow closely. A
    // regular one does not touch the round timer.
    RestartCoolTimer();
    Time::timeScale = 0;
}

void AdsManager::ResetRoundTimer() {
    CoolTimerRound = 0;
    iscolledRoundTimerBool = false;
}

void AdsManager::HandleInterstitial(const AdEvent& e) {
    const std::string net = NetworkLabel();
    // Load results belong to no shown video, so they are settled here, before the number is
    // matched below.
    switch (e.kind) {
        case AdEventKind::InterstitialReady:
            // A successful load ends the back-off, so the next failure starts again at 1 second.
            reloadWait_ = 0;
            return;
        case AdEventKind::InterstitialLoadFailed:
            Analytics::Ad("failed_show", kInterstitialType, net, "AdloadedFailed");
            NormalSpeed();
            // Load again, but not at once and not ever faster: the network may be gone.
            reloadWait_ = std::min(reloadWait_ > 0 ? reloadWait_ * 2 : 1.f, kMaxReloadSeconds);
            reloadIn_ = reloadWait_;
            return;
        default:
            break;
    }
    // interstitialVideo_ is 0 when none shows, so an event without a number would match it; the
    // second test rejects that.
    if (e.video != interstitialVideo_ || !e.video) {
        Trace("ad",
              {{"kind", AdEventName(e.kind)}, {"placement", ""}, {"outcome", "stray"}, {"video", e.video}});
        return;
    }
    switch (e.kind) {
        case AdEventKind::InterstitialShown:
            Analytics::Ad("show", kInterstitialType, net, "adShownIntrestitial");
            break;
        case AdEventKind::InterstitialClicked:
            Analytics::Ad("clicked", kInterstitialType, net, "adShownClicked");
            break;
        case AdEventKind::InterstitialShowFailed:
            Analytics::Ad("failed_show", kInterstitialType, net, "adShownFailedShow");
            // Cleared before NormalSpeed, which would otherwise leave game time stopped.
            interstitialVideo_ = 0;
            NormalSpeed();
            LoadInterstitialNow();
            break;
        case AdEventKind::InterstitialClosed:
            // The same order as after a failed show; the next interstitial is then requested
            // early, to be ready when its cool-down ends.
            interstitialVideo_ = 0;
            NormalSpeed();
            LoadInterstitialNow();
            break;
        default:
            break;
    }
    Trace(
        "ad",
        {{"kind", AdEventName(e.kind)}, {"placement", ""}, {"outcome", "interstitial"}, {"video", e.video}});
}

// [SECTION] Banner and panel -----------------------------------------------------------

void AdsManager::LoadBanner() {
    if (!network_) return;
    network_->LoadBanner();
    // Counts as shown from the request on; a BannerLoadFailed event takes it back in Handle.
    bannerShown_ = true;
}

void AdsManager::DestroyBanner() {
    if (network_) network_->DestroyBanner();
    bannerShown_ = false;
}

AdPanel AdsManager::panel() const {
    AdPanel p = network_ ? network_->Panel() : AdPanel{};
    // A video on screen comes before the waiting cover, since its panel carries the countdown and
    // the close button.
    if (p.shown) return p;
    // A video closed before its reward came: the cover stays until the reward or its time
    // runs out, so the screen beneath cannot move on and lose a reward that comes late.
    for (const Pending& v : pending_)
        if (v.closed && !v.rewarded) {
            // Only these two flags change, so the rest stays as the network gave it. The cover
            // lasts until Finish removes the entry, about kLateRewardSeconds after the close at
            // most.
            p.shown = true;
            p.waiting = true;
            return p;
        }
    return p;
}

void AdsManager::ClosePanel() {
    // Changes nothing in the manager itself: the pending entry and the game speed react once the
    // network's close event arrives through Update.
    if (network_) network_->Close();
}

}  // namespace pf
