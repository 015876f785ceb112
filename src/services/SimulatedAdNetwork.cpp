/*
 * Plays the part of an ad network with timers and a frame counter instead of real ads. ParseMode
 * and ParseScript settle how requests turn out; the load and show calls start timers or set the
 * one ad that is playing, and Tick moves them on. Outcomes come back as events: Emit queues them
 * and TakeEvents hands them over once their frame has come, so the owner must keep calling both
 * Tick and TakeEvents. Rewarded videos reload by themselves, while interstitials and banners load
 * only on request.
 */
#include "services/SimulatedAdNetwork.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace pf {

const char* AdEventName(AdEventKind kind) {
    switch (kind) {
        case AdEventKind::RewardedOpened:
            return "opened";
        case AdEventKind::RewardedStarted:
            return "started";
        case AdEventKind::RewardedClicked:
            return "clicked";
        case AdEventKind::RewardedRewarded:
            return "rewarded";
        case AdEventKind::RewardedClosed:
            return "closed";
        case AdEventKind::RewardedEnded:
            return "ended";
        case AdEventKind::RewardedShowFailed:
            return "show_failed";
        case AdEventKind::InterstitialReady:
            return "interstitial_ready";
        case AdEventKind::InterstitialLoadFailed:
            return "interstitial_load_failed";
        case AdEventKind::InterstitialShown:
            return "interstitial_shown";
        case AdEventKind::InterstitialShowFailed:
            return "interstitial_show_failed";
        case AdEventKind::InterstitialClicked:
            return "interstitial_clicked";
        case AdEventKind::InterstitialClosed:
            return "interstitial_closed";
        case AdEventKind::BannerLoaded:
            return "banner_loaded";
        case AdEventKind::BannerLoadFailed:
            return "banner_load_failed";
        case AdEventKind::BannerClicked:
            return "banner_clicked";
    }
    return "?";
}

namespace {
constexpr size_t kMaxScriptBytes = 1 << 20;
constexpr size_t kMaxNameLength = 64;
}  // namespace

// Reads one outcome per line, with # starting a comment. Rewarded and interstitial outcomes go
// into separate queues, so their order relative to each other does not matter. Blank lines still
// count, which keeps the line number in an error true to the file. The first bad line ends the
// parse.
std::optional<SimulatedAdNetwork::Mode> SimulatedAdNetwork::ParseScript(const std::string& file,
                                                                        const std::string& text,
                                                                        std::string& error) {
    Mode m;
    m.kind = Mode::Script;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        // On a blank line find_first_not_of gives npos and everything is erased. Below, npos + 1
        // wraps to 0, which is a valid position in the empty string.
        line.erase(0, line.find_first_not_of(" \t\r"));
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (line.empty()) continue;
        auto fail = [&](const std::string& problem) {
            error = file + ": line " + std::to_string(number) + ": " + problem;
            return std::nullopt;
        };
        static const std::pair<const char*, Outcome> words[] = {
            {"reward", Outcome::Reward},      {"nofill", Outcome::NoFill},
            {"loadfail", Outcome::LoadFail},  {"early", Outcome::Early},
            {"showfail", Outcome::ShowFail},  {"late", Outcome::Late},
            {"duplicate", Outcome::Duplicate}};
        static const std::pair<const char*, InterstitialOutcome> inter[] = {
            {"interstitial:shown", InterstitialOutcome::Shown},
            {"interstitial:showfail", InterstitialOutcome::ShowFail},
            {"interstitial:loadfail", InterstitialOutcome::LoadFail}};
        bool known = false;
        for (const auto& [w, o] : words)
            if (line == w) {
                m.rewarded.push_back({o, {}});
                known = true;
            }
        for (const auto& [w, o] : inter)
            if (line == w) {
                m.interstitials.push_back(o);
                known = true;
            }
        if (line.rfind("rename:", 0) == 0) {
            std::string name = line.substr(7);
            if (name.empty() || name.size() > kMaxNameLength)
                return fail("rename needs a placement name of 1 to 64 characters");
            for (unsigned char c : name)
                if (c < 0x21 || c > 0x7e)
                    return fail("rename's placement name has a space or control character");
            m.rewarded.push_back({Outcome::Rename, name});
            known = true;
        }
        if (!known)
            return fail("unknown outcome \"" + line.substr(0, 40) +
                        "\" (reward, nofill, loadfail, early, showfail, late, duplicate, rename:NAME, "
                        "interstitial:shown, interstitial:showfail, interstitial:loadfail)");
    }
    return m;
}

// Turns the --ads option into a Mode, or gives nullopt with the reason in `error`. A freshly made
// Mode already stands for always, so that case returns it unchanged.
std::optional<SimulatedAdNetwork::Mode> SimulatedAdNetwork::ParseMode(const std::string& text,
                                                                      std::string& error) {
    Mode m;
    if (text == "always") return m;
    if (text == "never") {
        m.kind = Mode::Never;
        return m;
    }
    if (text.rfind("seeded:", 0) == 0) {
        const std::string p = text.substr(7);
        double fill = -1;
        auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), fill);
        // The whole text must be the number: `0.5x` fails because `end` stops at the x. The range
        // test is negated as a whole so that a NaN, which compares false with both bounds, is
        // refused.
        if (p.empty() || ec != std::errc() || end != p.data() + p.size() || !(fill >= 0 && fill <= 1)) {
            error = "--ads: seeded:P needs a fill chance P from 0 to 1, got \"" + p.substr(0, 40) + "\"";
            return std::nullopt;
        }
        m.kind = Mode::Seeded;
        m.fill = fill;
        return m;
    }
    if (text.rfind("script:", 0) == 0) {
        const std::string file = text.substr(7);
        std::ifstream in(file, std::ios::binary);
        if (file.empty() || !in) {
            error =
                "--ads: " + (file.empty() ? std::string("script: needs a file") : file + ": cannot be read");
            return std::nullopt;
        }
        std::string body(kMaxScriptBytes + 1, '\0');
        in.read(body.data(), std::streamsize(body.size()));
        body.resize(size_t(in.gcount()));
        if (body.size() > kMaxScriptBytes) {
            error = "--ads: " + file + ": longer than 1 MB";
            return std::nullopt;
        }
        return ParseScript(file, body, error);
    }
    error = "--ads: must be always, never, seeded:P or script:FILE, got \"" + text.substr(0, 40) + "\"";
    return std::nullopt;
}

// The first rewarded load starts here, so show requests return 0 until enough Ticks have passed.
SimulatedAdNetwork::SimulatedAdNetwork(Mode mode, uint64_t seed)
    : mode_(std::move(mode)), rng_(seed ^ 0xA11CE5EEDull) {
    StartRewardedLoad(false);
}

// Stamps the event for the next frame, so a caller has the id from its show call before events
// about it arrive. One queued at frame 10 is held back at 10 and given out at 11.
void SimulatedAdNetwork::Emit(AdEventKind kind, int64_t video, std::string placement, std::string error) {
    queue_.push_back({frame_ + 1, AdEvent{kind, video, std::move(placement), std::move(error)}});
}

// Only the seeded mode draws from rng_, one number per call, so adding or moving a call changes
// later results for the same seed. A script counts as filled here; its failures come from its own
// outcomes.
bool SimulatedAdNetwork::Fills() {
    switch (mode_.kind) {
        case Mode::Always:
        case Mode::Script:
            return true;
        case Mode::Never:
            return false;
        case Mode::Seeded:
            return std::uniform_real_distribution<double>(0, 1)(rng_) < mode_.fill;
    }
    return false;
}

SimulatedAdNetwork::Scripted SimulatedAdNetwork::NextRewarded() {
    if (mode_.kind == Mode::Script) {
        if (mode_.rewarded.empty()) return {};
        Scripted s = mode_.rewarded.front();
        mode_.rewarded.pop_front();
        return s;
    }
    if (mode_.kind != Mode::Seeded) return {};
    // A filled video mostly plays to its reward; the rest are the forms networks are known for.
    const int draw = std::uniform_int_distribution<int>(0, 99)(rng_);
    // The bounds are cumulative: of the 100 values 80 give the default, 5 early, 4 a failed show,
    // 4 late, 4 duplicate and 3 a rename, with names ending in 97 to 99.
    if (draw < 80) return {};
    if (draw < 85) return {Outcome::Early, {}};
    if (draw < 89) return {Outcome::ShowFail, {}};
    if (draw < 93) return {Outcome::Late, {}};
    if (draw < 97) return {Outcome::Duplicate, {}};
    return {Outcome::Rename, "Placement_" + std::to_string(draw)};
}

SimulatedAdNetwork::InterstitialOutcome SimulatedAdNetwork::NextInterstitial() {
    if (mode_.kind == Mode::Script) {
        if (mode_.interstitials.empty()) return InterstitialOutcome::Shown;
        InterstitialOutcome o = mode_.interstitials.front();
        mode_.interstitials.pop_front();
        return o;
    }
    if (mode_.kind == Mode::Seeded && std::uniform_int_distribution<int>(0, 99)(rng_) < 3)
        return InterstitialOutcome::ShowFail;
    return InterstitialOutcome::Shown;
}

void SimulatedAdNetwork::StartRewardedLoad(bool fail) {
    rewardedLoaded_ = false;
    rewardedLoadFails_ = fail;
    rewardedLoading_ = kLoadSeconds + retryWait_;
}

// Returns the video's id, or 0 when nothing plays and no event will follow. One ad plays at a
// time, so a running interstitial blocks it too. The outcome is taken only after that test, so a
// request refused there uses up no script entry.
int64_t SimulatedAdNetwork::ShowRewardedVideo(const std::string& placement) {
    if (!rewardedLoaded_ || playing_) return 0;
    const Scripted s = NextRewarded();
    if (s.outcome == Outcome::NoFill || s.outcome == Outcome::LoadFail) {
        // The loaded video expired; the load that replaces it may fail too.
        StartRewardedLoad(s.outcome == Outcome::LoadFail);
        return 0;
    }
    rewardedLoaded_ = false;
    const int64_t id = nextVideo_++;
    if (s.outcome == Outcome::ShowFail) {
        Emit(AdEventKind::RewardedShowFailed, id, placement, "the video could not be played");
        StartRewardedLoad(false);
        return id;
    }
    playing_ = Playing{id, false, s, placement, 0, false};
    Emit(AdEventKind::RewardedOpened, id, placement);
    Emit(AdEventKind::RewardedStarted, id, placement);
    return id;
}

void SimulatedAdNetwork::LoadInterstitial() {
    if (interstitialLoaded_ || interstitialLoading_ >= 0) return;
    // The fill is decided when the load starts, not when it ends as for rewarded videos and
    // banners.
    bool fails = !Fills();
    // Only a load failure is taken from the script here; a shown or showfail entry stays at the
    // front for ShowInterstitial.
    if (mode_.kind == Mode::Script && !mode_.interstitials.empty() &&
        mode_.interstitials.front() == InterstitialOutcome::LoadFail) {
        mode_.interstitials.pop_front();
        fails = true;
    }
    interstitialLoadFails_ = fails;
    interstitialLoading_ = kLoadSeconds;
}

int64_t SimulatedAdNetwork::ShowInterstitial() {
    if (!interstitialLoaded_ || playing_) return 0;
    interstitialLoaded_ = false;
    const int64_t id = nextVideo_++;
    if (mode_.kind == Mode::Script && !mode_.interstitials.empty() &&
        mode_.interstitials.front() == InterstitialOutcome::LoadFail) {
        // A load failure waits for the next load.
    } else if (NextInterstitial() == InterstitialOutcome::ShowFail) {
        Emit(AdEventKind::InterstitialShowFailed, id, {}, "the interstitial could not be played");
        return id;
    }
    playing_ = Playing{id, true, {}, {}, 0, false};
    Emit(AdEventKind::InterstitialShown, id);
    return id;
}

void SimulatedAdNetwork::LoadBanner() {
    if (bannerLoading_ < 0) bannerLoading_ = kLoadSeconds;
}

// The frame counter moves first, so events stamped for this frame are due when TakeEvents is
// called afterwards. A load timer of -1 is idle, and the && keeps it from being reduced.
void SimulatedAdNetwork::Tick(float dt) {
    ++frame_;
    dt = std::max(dt, 0.f);
    if (rewardedLoading_ >= 0 && (rewardedLoading_ -= dt) <= 0) {
        rewardedLoading_ = -1;
        ++rewardedLoads_;
        if (!rewardedLoadFails_ && Fills()) {
            rewardedLoaded_ = true;
            retryWait_ = 0;
        } else {
            // Repeated failures double the wait, 1, 2, 4 seconds and so on, capped at
            // kMaxRetrySeconds; a success resets it to 0. The retry passes false, so a scripted
            // load failure spoils one attempt only.
            retryWait_ = std::min(retryWait_ > 0 ? retryWait_ * 2 : 1.f, kMaxRetrySeconds);
            StartRewardedLoad(false);
        }
    }
    if (interstitialLoading_ >= 0 && (interstitialLoading_ -= dt) <= 0) {
        interstitialLoading_ = -1;
        if (interstitialLoadFails_) {
            Emit(AdEventKind::InterstitialLoadFailed, 0, {}, "no fill");
        } else {
            interstitialLoaded_ = true;
            Emit(AdEventKind::InterstitialReady, 0);
        }
    }
    if (bannerLoading_ >= 0 && (bannerLoading_ -= dt) <= 0) {
        bannerLoading_ = -1;
        Emit(Fills() ? AdEventKind::BannerLoaded : AdEventKind::BannerLoadFailed, 0, {},
             mode_.kind == Mode::Never ? "no fill" : "");
    }
    if (!playing_) return;
    // A reference into playing_, which Finish resets, so p must not be used after that call.
    Playing& p = *playing_;
    p.elapsed += dt;
    const float length = p.interstitial ? interstitialSeconds : videoSeconds;
    // Ending at 40 percent of the length, 12 seconds into a 30-second video, leaves countedDown
    // false and no reward queued.
    if (!p.interstitial && p.what.outcome == Outcome::Early && p.elapsed >= length * 0.4f) {
        // The player left before the reward.
        Finish(true);
        return;
    }
    // The flag lets this block run once per ad, although elapsed stays past the length through the
    // end card.
    if (!p.countedDown && p.elapsed >= length) {
        p.countedDown = true;
        if (!p.interstitial) {
            switch (p.what.outcome) {
                case Outcome::Reward:
                    Emit(AdEventKind::RewardedRewarded, p.video, p.placement);
                    break;
                case Outcome::Duplicate:
                    Emit(AdEventKind::RewardedRewarded, p.video, p.placement);
                    Emit(AdEventKind::RewardedRewarded, p.video, p.placement);
                    break;
                case Outcome::Rename:
                    Emit(AdEventKind::RewardedRewarded, p.video, p.what.name);
                    break;
                default:
                    break;  // late: after the close
            }
        }
    }
    if (p.countedDown && p.elapsed >= length + endCard) Finish(false);
}

void SimulatedAdNetwork::Finish(bool /*byPlayer*/) {
    // Copied because the reset destroys the original, while its id, placement and outcome are
    // still needed below.
    const Playing p = *playing_;
    playing_.reset();
    if (p.interstitial) {
        Emit(AdEventKind::InterstitialClosed, p.video);
        return;
    }
    Emit(AdEventKind::RewardedEnded, p.video, p.placement);
    Emit(AdEventKind::RewardedClosed, p.video, p.placement);
    // A late reward is owed only if the countdown ended. When Finish runs at frame 100, ended and
    // closed are due at 101 and the reward at 103.
    if (p.what.outcome == Outcome::Late && p.countedDown) {
        // Some networks report the reward after the close, a frame or more later.
        queue_.push_back({frame_ + 3, AdEvent{AdEventKind::RewardedRewarded, p.video, p.placement, {}}});
    }
    StartRewardedLoad(false);
}

std::vector<AdEvent> SimulatedAdNetwork::TakeEvents() {
    std::vector<AdEvent> due;
    // Events still waiting move to the front and stay queued; due ones go to the back. The stable
    // form keeps the queuing order in both parts, so ended still comes before closed.
    auto keep = std::stable_partition(queue_.begin(), queue_.end(),
                                      [this](const Due& d) { return d.frame > frame_; });
    for (auto it = keep; it != queue_.end(); ++it) due.push_back(std::move(it->event));
    queue_.erase(keep, queue_.end());
    return due;
}

AdPanel SimulatedAdNetwork::Panel() const {
    AdPanel panel;
    if (!playing_) return panel;
    const float length = playing_->interstitial ? interstitialSeconds : videoSeconds;
    panel.shown = true;
    panel.interstitial = playing_->interstitial;
    panel.length = length;
    panel.secondsLeft = std::max(0.f, length - playing_->elapsed);
    // An ad shorter than closeAfter can be closed once its own length has run.
    panel.closable = playing_->elapsed >= std::min(closeAfter, length);
    return panel;
}

// Too early a close is ignored. Between that moment and the full length, closing a rewarded video
// forfeits the reward, whatever its outcome. During the end card the reward is already queued, or
// Finish adds it for a late one.
void SimulatedAdNetwork::Close() {
    if (playing_ && playing_->elapsed >=
                        std::min(closeAfter, playing_->interstitial ? interstitialSeconds : videoSeconds))
        Finish(true);
}

}  // namespace pf
