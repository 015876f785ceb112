// The ad manager over a network whose events the test writes: the grant in every order of
// events, the pacing timers for each variant, game time under an interstitial, the
// remote variants and the bounded reloads.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "FakeNetwork.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "services/AdsManager.h"
#include "services/Analytics.h"

namespace pf::adstest {
namespace {

using K = AdEventKind;

// Works against the freeze under an interstitial: its Update sets the time scale back to 1 each
// frame, as a game sequence that restores normal speed would.
struct NormalSpeed : Component {
    void Update() override { Time::timeScale = 1; }
};

// The position in this list matters. The analytics test finds End_Level_Double reported as
// RV_DoubleCoins, the fifth entry, so reordering the list changes the expected texts.
AdsSettings Settings() {
    AdsSettings s;
    s.RewardStrings = {"RV_Coins",  "RV_Home",   "RV_Pawn",   "RV_Shop",     "RV_DoubleCoins", "RV_Skip",
                       "RV_BonusD", "RV_BonusT", "RV_Revive", "RV_MoveBack", "RV_Fill",        "RV_Collect"};
    return s;
}

// Holds one manager on a fresh scene, with the fake network behind it and its callbacks, trace and
// analytics recorded. A test asks for an ad, queues the network's answer with Send, then runs
// frames, since queued events are handed over in a frame and not in Send.
class Manager : public testing::Test {
  protected:
    void SetUp() override { Make(Settings(), nullptr); }
    // The scene goes first, while the listener it may still write to is valid. The listener
    // captures this fixture and is held outside it, so it must be cleared before the fixture dies.
    void TearDown() override {
        scene.reset();
        Analytics::SetListener(nullptr);
        Time::Reset();
    }
    // Rebuilds everything in mid-test as well, which leaves earlier values of net and ads
    // dangling. It clears trace and lines but not grants, refusals or saved; tests that loop over
    // cases reset those themselves.
    void Make(const AdsSettings& settings, std::unique_ptr<RemoteConfig> remote) {
        // The old scene must be gone before the next manager is made, because a second manager
        // beside a living one removes itself.
        scene.reset();
        Time::Reset();
        scene = std::make_unique<Scene>();
        trace.clear();
        lines.clear();
        auto n = std::make_unique<FakeNetwork>();
        // The raw pointer is taken before ownership moves into the manager, so net is borrowed and
        // lasts no longer than its owner.
        net = n.get();
        ads = AdsManager::Create(*scene, settings, std::move(n), std::move(remote));
        // Adds the event name to the fields under "ev", so that Traced can search a single flat
        // object.
        ads->trace = [this](const char* ev, nlohmann::json f) {
            f["ev"] = ev;
            trace.push_back(f);
        };
        // Set before the first frame below, because forced variants are saved by the end of that
        // frame.
        ads->saveVariants = [this](int popup, int booster) { saved.push_back({popup, booster}); };
        Analytics::SetListener([this](const std::string& line) { lines.push_back(line); });
        Frames(1);
        // The frame above has already advanced the timers. Zeroing both lets a test count its game
        // seconds from exactly 0.
        ads->CoolTimer = 0;
        ads->ResetRoundTimer();
    }
    void Frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) scene->Frame(dt);
    }
    // Runs steps of 0.1 s, with the count rounded to the nearest frame: 29.9 s gives int(299.5) =
    // 299 frames. Without the 0.5, a product a hair under 299 would lose a frame. The seconds are
    // game seconds only while the time scale is 1.
    void GameSeconds(double seconds) { Frames(int(seconds * 10 + 0.5), 0.1f); }
    void Request(const std::string& placement = "End_Level_Double") {
        ads->ShowRewardedVideo(
            placement, [this] { ++grants; }, [this] { ++refusals; });
    }
    // Counts the trace entries of one kind whose field equals the text. The contains check comes
    // before the lookup because reading a missing key of a const JSON object is not allowed.
    int Traced(const std::string& ev, const std::string& key, const std::string& value) const {
        int n = 0;
        for (const auto& e : trace)
            if (e["ev"] == ev && e.contains(key) && e[key] == value) ++n;
        return n;
    }

    std::unique_ptr<Scene> scene;
    FakeNetwork* net = nullptr;
    AdsManager* ads = nullptr;
    std::vector<nlohmann::json> trace;
    // One pair for each save, popup variant first and booster variant second, in the order they
    // were saved.
    std::vector<std::pair<int, int>> saved;
    std::vector<std::string> lines;
    int grants = 0, refusals = 0;
};

// Each case plays one order of network events against a single request, and expects one grant, one
// refusal, or neither twice. The case table holds the totals after all events and any wait are
// over.
TEST_F(Manager, GrantsOncePerWatchedVideoInEitherOrderAndNothingOtherwise) {
    struct Step {
        K kind;
        std::string placement = "End_Level_Double";
        float after = 0;  // real seconds before the event
    };
    struct Case {
        const char* name;
        std::vector<Step> events;
        int grants, refusals;
    } cases[] = {
        {"reward then close", {{K::RewardedRewarded}, {K::RewardedClosed}}, 1, 0},
        {"close then reward", {{K::RewardedClosed}, {K::RewardedRewarded, "End_Level_Double", 0.5f}}, 1, 0},
        {"duplicate reward", {{K::RewardedRewarded}, {K::RewardedRewarded}, {K::RewardedClosed}}, 1, 0},
        {"reward and close twice",
         {{K::RewardedRewarded}, {K::RewardedClosed}, {K::RewardedRewarded}, {K::RewardedClosed}},
         1,
         0},
        {"renamed placement", {{K::RewardedRewarded, "Shop"}, {K::RewardedClosed, "Shop"}}, 1, 0},
        {"unknown placement", {{K::RewardedRewarded, "Somewhere"}, {K::RewardedClosed}}, 1, 0},
        {"closed early", {{K::RewardedStarted}, {K::RewardedClosed}}, 0, 1},
        {"reward too late", {{K::RewardedClosed}, {K::RewardedRewarded, "End_Level_Double", 2.f}}, 0, 1},
        {"show failed", {{K::RewardedShowFailed}}, 0, 1},
        {"ended then closed", {{K::RewardedEnded}, {K::RewardedClosed}}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Timers, time scale and video numbers start afresh for each case; the two counters are
        // reset by hand because Make leaves them.
        Make(Settings(), nullptr);
        grants = refusals = 0;
        Request();
        // The flag is up as soon as the request returns, before any frame has run.
        ASSERT_TRUE(ads->isaadShowing);
        for (const Step& s : c.events) {
            // Turns the delay into frames of 1/60 s: 0.5 s is 30 frames and still inside the wait
            // for a late reward, 2 s is 120 frames and past it.
            if (s.after > 0) Frames(int(s.after * 60));
            net->Send(s.kind, net->lastVideo, s.placement, "oops");
            // A frame for each event keeps them apart, so the manager has to remember the first
            // when the second arrives. Other tests send reward and close into the same frame.
            Frames(1);
        }
        Frames(120);  // past any wait for a late reward
        EXPECT_EQ(grants, c.grants);
        EXPECT_EQ(refusals, c.refusals);
        EXPECT_FALSE(ads->isaadShowing);
        EXPECT_FALSE(ads->isRewarded);
        EXPECT_EQ(Time::timeScale, 1.f);
        // The reward is the one asked for, whatever name came back.
        EXPECT_EQ(Traced("reward", "granted", "double"), c.grants);
        // The game is playable: the next offer shows a video.
        Request("End_Level_Skip");
        // Proves that no state is left over from the case: a request still held open would have
        // kept this show from reaching the network.
        EXPECT_EQ(net->shows.back(), "rewarded:End_Level_Skip");
    }
}

// A press during a video, events of a video that is not showing, and a request with nothing loaded
// must each leave the running state intact.
TEST_F(Manager, IgnoresStraysSecondPressesAndRequestsWithoutAVideo) {
    Request();
    Request();  // the double pressed again while the first video shows
    EXPECT_EQ(net->shows, std::vector<std::string>{"rewarded:End_Level_Double"});
    // The video on screen has number 1, so 99 matches nothing although the placement is right.
    // Events are matched by number, not by placement.
    net->Send(K::RewardedRewarded, 99, "End_Level_Double");
    net->Send(K::RewardedClosed, 99, "End_Level_Double");
    // 1.5 s is longer than the wait after a close, so a stray close taken for the real one would
    // have ended the request by now.
    Frames(90);
    EXPECT_EQ(grants, 0);
    EXPECT_TRUE(ads->isaadShowing);
    EXPECT_EQ(Traced("ad", "outcome", "stray"), 2);
    net->Send(K::RewardedRewarded, net->lastVideo, "End_Level_Double");
    net->Send(K::RewardedClosed, net->lastVideo, "End_Level_Double");
    Frames(2);
    EXPECT_EQ(grants, 1);

    net->rewardedLoaded = false;
    Request("End_Level_Skip");
    // The refusal comes within the call, with no frame run. A total of 1 also shows that the
    // second press above called neither callback.
    EXPECT_EQ(refusals, 1);
    EXPECT_FALSE(ads->isaadShowing);
    EXPECT_EQ(net->shows.size(), 1u);
}

TEST_F(Manager, AClosedVideoKeepsItsCoverUntilItsRewardComesOrItsWaitEnds) {
    // The screen beneath must not move on while a late reward may still come.
    for (const bool rewardComes : {true, false}) {
        SCOPED_TRACE(rewardComes ? "the reward comes" : "no reward");
        Make(Settings(), nullptr);
        grants = refusals = 0;
        Request();
        net->Send(K::RewardedClosed, net->lastVideo, "End_Level_Double");
        // Half a second after the close the manager is still waiting: the panel stays up, cannot
        // be closed, and neither callback has run.
        Frames(30);
        const AdPanel waiting = ads->panel();
        EXPECT_TRUE(waiting.shown);
        EXPECT_TRUE(waiting.waiting);
        EXPECT_FALSE(waiting.closable);
        EXPECT_EQ(grants + refusals, 0);
        if (rewardComes) net->Send(K::RewardedRewarded, net->lastVideo, "End_Level_Double");
        // A reward settles the request in the frame it arrives. Without one, 60 more frames bring
        // the total to 1.5 s, past the end of the wait.
        Frames(rewardComes ? 1 : 60);
        EXPECT_FALSE(ads->panel().shown);
        EXPECT_EQ(grants, rewardComes ? 1 : 0);
        EXPECT_EQ(refusals, rewardComes ? 0 : 1);
    }
    // A video that was watched to its reward leaves no cover behind its close.
    Make(Settings(), nullptr);
    Request();
    net->Send(K::RewardedRewarded, net->lastVideo, "End_Level_Double");
    net->Send(K::RewardedClosed, net->lastVideo, "End_Level_Double");
    Frames(1);
    EXPECT_FALSE(ads->panel().shown);
}

// The callbacks belong to the scene that was cleared, so neither may run. The trace still records
// the reward, as dropped.
TEST_F(Manager, AGrantArrivingAfterItsSceneReloadedIsDropped) {
    Request();
    scene->Clear(true);  // the game scene reloads while the video shows
    // Stops the test here if the manager did not survive the clear, since ads and net would then
    // be dangling.
    ASSERT_EQ(AdsManager::Instance, ads);
    net->Send(K::RewardedRewarded, net->lastVideo, "End_Level_Double");
    net->Send(K::RewardedClosed, net->lastVideo, "End_Level_Double");
    Frames(2);
    EXPECT_EQ(grants, 0);
    EXPECT_EQ(refusals, 0);
    EXPECT_EQ(Traced("reward", "granted", "dropped"), 1);
    EXPECT_FALSE(ads->isaadShowing);
}

// The refused manager must not take over Instance, the AdsService entry or the object found by
// name.
TEST_F(Manager, ASecondManagerRemovesItselfAndTheFirstStays) {
    auto other = AdsManager::Create(*scene, Settings(), std::make_unique<FakeNetwork>(), nullptr);
    Frames(1);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(AdsManager::Instance, ads);
    EXPECT_EQ(&AdsService::Get(), static_cast<AdsService*>(ads));
    EXPECT_EQ(scene->Find("AdsManager"), &ads->gameObject());
}

// Tries each variant just before, at and after its limits. Variant 9 is unknown and gets the times
// of variant 0.
TEST_F(Manager, InterstitialsWaitForTheirCoolDownsOfGameTimeInEveryVariant) {
    struct Case {
        int variant;
        float regular, round;
    } variants[] = {{0, 40, 30}, {1, 30, 30}, {2, 25, 25}, {3, 20, 20}, {9, 40, 30}};
    for (const Case& v : variants)
        for (double at : {29.9, 30.0, 40.0})
            for (bool round : {false, true}) {
                SCOPED_TRACE(testing::Message() << "variant " << v.variant << " at " << at << " s, "
                                                << (round ? "between rounds" : "regular"));
                Make(Settings(), nullptr);
                ads->ApplyPacing(v.variant);
                EXPECT_EQ(ads->CoolTime, v.regular);
                EXPECT_EQ(ads->CoolTimeRound, v.round);
                GameSeconds(at);
                if (round)
                    ads->ShowInterstitial("Round_interstitial_Shown");
                else
                    ads->ShowInterstitial("Regular_Win");
                // Reaching the limit exactly is enough. Variant 0 at 30.0 s shows the interstitial
                // between rounds (30) but not the regular one (40).
                const bool due = at >= (round ? v.round : v.regular);
                EXPECT_EQ(net->shows.size(), due ? 1u : 0u);
                // The freeze takes hold in the call that shows the interstitial, with no frame
                // between.
                EXPECT_EQ(Time::timeScale, due ? 0.f : 1.f);
            }
}

// A refused request between rounds starts the wait over, so asking too early costs the whole time
// again.
TEST_F(Manager, TheRoundTimerRestartsOnARefusedRequestAndOnThePlayPress) {
    ads->ApplyPacing(1);  // 30 s each
    GameSeconds(29.9);
    ads->ShowInterstitial("Round_interstitial_Shown");
    GameSeconds(0.1);
    // 30 s have passed since the start but only 0.1 s since the refusal above, so this is refused
    // too and restarts the timer once more.
    ads->ShowInterstitial("Round_interstitial_Shown");
    EXPECT_TRUE(net->shows.empty());
    GameSeconds(29.9);
    ads->ResetRoundTimer();  // play pressed
    GameSeconds(29.9);
    ads->ShowInterstitial("Round_interstitial_Shown");
    EXPECT_TRUE(net->shows.empty());
    // The refusal just above restarted the timer, so a full 30 s is needed here, not the missing
    // 0.1 s.
    GameSeconds(30);
    ads->ShowInterstitial("Round_interstitial_Shown");
    EXPECT_EQ(net->shows.size(), 1u);
    // Both timers restart with the round interstitial: the regular one waits too.
    net->Send(K::InterstitialClosed, net->lastVideo);
    Frames(1);
    // The fake unloads its interstitial at each show. Loading it again leaves the timer as the
    // only reason for the next refusal.
    net->interstitialLoaded = true;
    ads->ShowInterstitial("Regular_Win");
    EXPECT_EQ(net->shows.size(), 1u);
    // A rewarded video restarts the regular timer.
    GameSeconds(29);
    Request();
    net->Send(K::RewardedClosed, net->lastVideo);
    // 29 + 2 s would exceed the 30 s limit had the video not restarted the timer. The 2 s also
    // outlast the wait for a late reward.
    GameSeconds(2);
    ASSERT_FALSE(ads->isaadShowing);
    ads->ShowInterstitial("Regular_Win");
    EXPECT_EQ(net->shows.size(), 2u);  // the rewarded show only
}

TEST_F(Manager, GameTimeStandsStillUnderAnInterstitialUntilItEnds) {
    for (K end : {K::InterstitialClosed, K::InterstitialShowFailed}) {
        SCOPED_TRACE(AdEventName(end));
        Make(Settings(), nullptr);
        ads->ApplyPacing(3);
        GameSeconds(20);
        ads->ShowInterstitial("Regular_Win");
        ASSERT_EQ(net->shows.size(), 1u);
        // The clock is read after one frame under the interstitial, and it must not move from that
        // value.
        Frames(1);
        const double frozen = Time::time;
        scene->Create("Sequences")->AddComponent<NormalSpeed>();  // sets normal speed every frame
        Frames(60);
        EXPECT_EQ(Time::time, frozen);
        EXPECT_TRUE(ads->interstitialShowing());
        net->Send(end, net->lastVideo);
        // The first frame takes the end event; by the second, game time must be moving again.
        Frames(2);
        EXPECT_EQ(Time::timeScale, 1.f);
        EXPECT_GT(Time::time, frozen);
        EXPECT_FALSE(ads->interstitialShowing());
    }
    // A failed load puts normal speed back too.
    Time::timeScale = 0;
    net->Send(K::InterstitialLoadFailed, 0, {}, "no fill");
    Frames(1);
    EXPECT_EQ(Time::timeScale, 1.f);
}

// The fake fails each load as soon as it is asked for, so the waits grow from 1 s by doubling
// until 64 would pass the cap of 60.
TEST_F(Manager, AFailedInterstitialLoadIsTriedAgainLaterEachTimeUpToAMinuteApart) {
    std::vector<int> gaps;  // frames of 0.1 s between loads
    // Counts from the loads already made during setup, so those do not show up as a gap.
    int last = net->interstitialLoads, since = 0;
    net->interstitialLoaded = false;
    net->Send(K::InterstitialLoadFailed, 0, {}, "no fill");
    // The nine waits add up to 243 s and 3000 frames give 300 s. The bound ends the loop if the
    // retries stop.
    for (int frame = 0; frame < 3000 && gaps.size() < 9; ++frame) {
        Frames(1, 0.1f);
        ++since;
        if (net->interstitialLoads != last) {
            last = net->interstitialLoads;
            gaps.push_back(since);
            since = 0;
            net->Send(K::InterstitialLoadFailed, 0, {}, "no fill");
        }
    }
    // Each gap is the wait, give or take the frame the failure takes to arrive.
    const double waits[] = {1, 2, 4, 8, 16, 32, 60, 60, 60};
    ASSERT_EQ(gaps.size(), 9u);
    for (size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(gaps[i] * 0.1, waits[i], 0.25) << "load " << i;
}

TEST_F(Manager, RemoteVariantsSetPacingAndTheSavedVariantsAndAFailedLoadChangesNothing) {
    // The process number in the name keeps test programs running side by side from sharing the
    // file.
    const auto dir = std::filesystem::temp_directory_path() / ("pawnfall-ads-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "remote_config.json").string();
    struct Case {
        const char* text;  // null: no file
        bool force;
        float regular, round;
        // The saves expected from the delivery. A value the manager does not know still saves the
        // fallback pair 1, 0, while a load that fails saves nothing.
        std::vector<std::pair<int, int>> saved;
    } cases[] = {
        {R"({"interstitial_pacing": "pacing_20", "loss_offer": "move_back", "powers": "powers_3"})",
         false,
         20,
         20,
         {{0, 3}}},
        {R"({"interstitial_pacing": "pacing_30", "loss_offer": "revive", "powers": "powers_0"})",
         false,
         30,
         30,
         {{2, 0}}},
        {R"({"interstitial_pacing": "nonsense", "loss_offer": "other", "powers": "other"})",
         false,
         40,
         30,
         {{1, 0}}},
        {R"({})", false, 40, 30, {{1, 0}}},
        {R"({"interstitial_pacing": "pacing_20"})", true, 25, 25, {{1, 0}, {0, 2}}},
        {nullptr, false, 33, 30, {}},
        {R"({"interstitial_pacing": 20})", false, 33, 30, {}},
        {R"([1, 2)", false, 33, 30, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no file");
        // Removes the file of the case before, so that the case without text really finds none.
        std::filesystem::remove(file);
        if (c.text) std::ofstream(file) << c.text;
        AdsSettings s = Settings();
        // 33 belongs to no variant, so finding it afterwards proves that nothing touched the
        // pacing.
        s.CoolTime = 33;
        s.ForceVariants = c.force;
        // These three count only when forced. The forced case therefore keeps 25 s although its
        // file asks for pacing_20.
        s.Intrestitialvariant = 2;
        s.Rewardvariant = 0;
        s.Boostervariant = 2;
        saved.clear();
        Make(s, std::make_unique<LocalRemoteConfig>(file));
        const auto early = saved;
        Frames(LocalRemoteConfig::kDeliveryFrames + 1);
        if (c.force) {
            EXPECT_EQ(early, (std::vector<std::pair<int, int>>{{0, 2}}));  // forced at start
            // Drops the save made at the start, leaving what the delivery caused: the remote pair
            // 1, 0 and then the forced pair 0, 2 again.
            saved.erase(saved.begin());
        }
        EXPECT_EQ(ads->CoolTime, c.regular);
        EXPECT_EQ(ads->CoolTimeRound, c.round);
        EXPECT_EQ(saved, c.saved);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(Manager, TheAnalyticsTextsAreTheGamesOwn) {
    Request();
    net->Send(K::RewardedStarted, net->lastVideo, "End_Level_Double");
    net->Send(K::RewardedShowFailed, net->lastVideo, "End_Level_Double", "no video");
    Frames(1);
    // The texts are compared to the letter, including the space after the first network name and
    // the three before Error. The request reports the placement as asked, the network's events
    // report its entry in RewardStrings.
    const std::vector<std::string> want = {
        R"({"action":"show","ad_type":"rewarded_video","event":"ad","network":"fakenet ","placement":"End_Level_Double","service":"analytics"})",
        R"({"action":"show","ad_type":"rewarded_video","event":"ad","network":"fakenet","placement":"RV_DoubleCoins","service":"analytics"})",
        R"({"action":"failed_show","ad_type":"rewarded_video","event":"ad","network":"fakenet","placement":"RV_DoubleCoins   Error :no video","service":"analytics"})",
    };
    ASSERT_GE(lines.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()), want);
    // Off, nothing is written at all.
    lines.clear();
    // Consent is kept outside the fixture and TearDown does not restore it, so it is switched back
    // on below for later tests.
    Analytics::SetConsent(false);
    Request();
    Analytics::Progression("start", "Game Start");
    Analytics::SetConsent(true);
    EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace pf::adstest
