// The local ad network: the --ads modes and scripts, and each outcome's events in the order
// and form it reports them, never in the frame they happen.

#include <gtest/gtest.h>

#include "services/SimulatedAdNetwork.h"

namespace pf::adstest {
namespace {

using Net = SimulatedAdNetwork;

// Shows one video and returns the names of its events over 90 s of ticks, or "none" if the show
// was refused. It does not stop at the close, so a reward that comes later is still caught. A
// negative closeAt means the viewer never closes.
std::vector<std::string> Play(Net& net, const std::string& placement,
                              std::vector<std::string>* placements = nullptr, float closeAt = -1) {
    std::vector<std::string> kinds;
    const int64_t video = net.ShowRewardedVideo(placement);
    if (!video) return {"none"};
    EXPECT_TRUE(net.TakeEvents().empty());  // nothing in the call that asked
    float t = 0;
    for (int frame = 0; frame < 900; ++frame, t += 0.1f) {
        // Pressed again in each frame from closeAt on, so the first press that the panel accepts
        // takes effect.
        if (closeAt >= 0 && t >= closeAt) net.Close();
        net.Tick(0.1f);
        for (const AdEvent& e : net.TakeEvents()) {
            // Each event must carry the number the show returned, since that is how the caller
            // matches events to its request.
            EXPECT_EQ(e.video, video);
            kinds.push_back(AdEventName(e.kind));
            if (placements && e.kind == AdEventKind::RewardedRewarded) placements->push_back(e.placement);
        }
    }
    return kinds;
}

// Builds a network from script text and runs it until the first video is loaded.
Net Scripted(const std::string& script) {
    std::string error;
    auto mode = Net::ParseScript("outcomes.txt", script, error);
    EXPECT_TRUE(mode) << error;
    // An unreadable script has already failed the test above; the default mode avoids reading an
    // empty result.
    Net net(mode ? *mode : Net::Mode{}, 1);
    net.Tick(1);  // the first load
    return net;
}

TEST(AdNetwork, ModesAndScriptsAreReadOrRefusedWithTheirPlace) {
    std::string error;
    EXPECT_TRUE(Net::ParseMode("always", error));
    EXPECT_TRUE(Net::ParseMode("never", error));
    EXPECT_TRUE(Net::ParseMode("seeded:0.7", error));
    EXPECT_TRUE(Net::ParseMode("seeded:1", error));
    for (const char* bad : {"sometimes", "seeded:", "seeded:1.5", "seeded:-0.1", "seeded:0.5x", "seeded:nan",
                            "script:", "script:/nonexistent/file"}) {
        SCOPED_TRACE(bad);
        // Cleared so that the message of the previous bad mode cannot pass for this one.
        error.clear();
        EXPECT_FALSE(Net::ParseMode(bad, error));
        // rfind with position 0 finds the text only at the very start, so this is a test for the
        // prefix.
        EXPECT_EQ(error.rfind("--ads: ", 0), 0u) << error;
    }
    EXPECT_FALSE(Net::ParseScript("o.txt", "reward\n# fine\n\n  early  \nrewardx\n", error));
    EXPECT_EQ(error.rfind("o.txt: line 5: unknown outcome \"rewardx\"", 0), 0u) << error;
    EXPECT_FALSE(Net::ParseScript("o.txt", "rename:\n", error));
    EXPECT_EQ(error.rfind("o.txt: line 1: rename needs", 0), 0u) << error;
    EXPECT_FALSE(Net::ParseScript("o.txt", "rename:a b\n", error));
}

// Each script has one line, which decides the first show. The third column holds the placement of
// each reward event, which rename changes and duplicate repeats.
TEST(AdNetwork, EachOutcomeReportsItsEventsInOrder) {
    struct Case {
        const char* outcome;
        std::vector<std::string> events;
        std::vector<std::string> rewardedAs;
    } cases[] = {
        {"reward", {"opened", "started", "rewarded", "ended", "closed"}, {"Shop"}},
        {"early", {"opened", "started", "ended", "closed"}, {}},
        {"showfail", {"show_failed"}, {}},
        {"late", {"opened", "started", "ended", "closed", "rewarded"}, {"Shop"}},
        {"duplicate", {"opened", "started", "rewarded", "rewarded", "ended", "closed"}, {"Shop", "Shop"}},
        {"rename:Home_Screen", {"opened", "started", "rewarded", "ended", "closed"}, {"Home_Screen"}},
        {"nofill", {"none"}, {}},
        {"loadfail", {"none"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        Net net = Scripted(c.outcome);
        // True even for nofill and loadfail: the first load succeeds and the line is used up by
        // the show, which then returns 0.
        ASSERT_TRUE(net.HasRewardedVideo());
        std::vector<std::string> as;
        EXPECT_EQ(Play(net, "Shop", &as), c.events);
        EXPECT_EQ(as, c.rewardedAs);
        // After every outcome a video is loaded again; the lines run out into plain rewards.
        for (int i = 0; i < 30; ++i) net.Tick(0.1f);
        // The 3 s above leave room for the longest case, loadfail: a failed load, a wait of one
        // second and a second load.
        EXPECT_TRUE(net.HasRewardedVideo());
        EXPECT_EQ(Play(net, "Shop"),
                  (std::vector<std::string>{"opened", "started", "rewarded", "ended", "closed"}));
    }
}

TEST(AdNetwork, ThePanelCountsDownAndClosingBeforeTheEndForfeitsTheReward) {
    Net net = Scripted("reward\nreward\n");
    net.ShowRewardedVideo("End_Level_Double");
    // Half a second in, the panel is up and counting but offers no close button yet.
    net.Tick(0.5f);
    AdPanel p = net.Panel();
    EXPECT_TRUE(p.shown);
    EXPECT_FALSE(p.interstitial);
    EXPECT_NEAR(p.secondsLeft, net.videoSeconds - 0.5f, 1e-4);
    EXPECT_FALSE(p.closable);
    net.Close();  // no close button yet
    EXPECT_TRUE(net.Panel().shown);
    net.TakeEvents();
    EXPECT_EQ(Play(net, "x"), std::vector<std::string>{"none"});  // one video at a time
    // Closed at 3 s of 5: no reward.
    Net again = Scripted("reward\n");
    // Play starts pressing close at 3 s, and the events are the same as for the scripted outcome
    // early.
    EXPECT_EQ(Play(again, "End_Level_Double", nullptr, 3.f),
              (std::vector<std::string>{"opened", "started", "ended", "closed"}));
}

TEST(AdNetwork, FailedLoadsAreRetriedEverLessOftenButAtMostHalfAMinuteApart) {
    std::string error;
    Net net(*Net::ParseMode("never", error), 1);
    // The first five waits and their loads take about 33.5 s. The remaining 566 s hold 18 more
    // loads at 30.5 s each, about 24 in all, which the bounds below enclose.
    for (int i = 0; i < 6000; ++i) net.Tick(0.1f);  // ten minutes
    EXPECT_FALSE(net.HasRewardedVideo());
    EXPECT_EQ(net.retryWait(), Net::kMaxRetrySeconds);
    // 1 + 2 + 4 + 8 + 16 s of waits, then one load every 30.5 s.
    EXPECT_GE(net.rewardedLoads(), 20);
    EXPECT_LE(net.rewardedLoads(), 25);

    Net script = Scripted("loadfail\n");
    // The show uses up the loadfail line and returns 0; the failure itself falls on the load that
    // replaces this video.
    EXPECT_EQ(script.ShowRewardedVideo("Shop"), 0);
    // The extra 0.01 s carries the clock just past the end of the load.
    script.Tick(Net::kLoadSeconds + 0.01f);  // the replacing load fails
    EXPECT_FALSE(script.HasRewardedVideo());
    script.Tick(1.f + Net::kLoadSeconds + 0.01f);  // and is tried again a second later
    EXPECT_TRUE(script.HasRewardedVideo());
}

TEST(AdNetwork, ASeededNetworkFillsAboutItsShareAndReplaysWithItsSeed) {
    std::string error;
    // Plays 400 videos on a new network and returns how many were filled and how many loads that
    // took.
    auto count = [&](uint64_t seed) {
        Net net(*Net::ParseMode("seeded:0.7", error), seed);
        int filled = 0, loads = 0;
        for (int i = 0; i < 400; ++i) {
            while (!net.HasRewardedVideo()) net.Tick(1.f);
            ++filled;
            // Read before Play, because playing a video sets off further loads that belong to the
            // next one.
            loads = net.rewardedLoads();
            Play(net, "Shop");
        }
        return std::pair(filled, loads);
    };
    const auto [filled, loads] = count(3);
    // 400 filled videos at a share of 0.7 take about 571 loads; the margin allows for chance.
    EXPECT_NEAR(double(filled) / loads, 0.7, 0.06);
    // Each call builds its own network, so equal pairs mean the outcomes depend on the seed and
    // not on earlier runs.
    EXPECT_EQ(count(3), count(3));
}

// The three lines are used up in order, one for each interstitial asked for.
TEST(AdNetwork, InterstitialsLoadShowAndFailAsScripted) {
    Net net = Scripted("interstitial:loadfail\ninterstitial:showfail\ninterstitial:shown\n");
    auto events = [&](int frames) {
        std::vector<std::string> out;
        for (int i = 0; i < frames; ++i) {
            net.Tick(0.1f);
            for (const AdEvent& e : net.TakeEvents()) out.push_back(AdEventName(e.kind));
        }
        return out;
    };
    net.LoadInterstitial();
    EXPECT_EQ(events(10), std::vector<std::string>{"interstitial_load_failed"});
    // With nothing loaded the show returns 0 and there is no video number to wait for.
    EXPECT_EQ(net.ShowInterstitial(), 0);
    net.LoadInterstitial();
    EXPECT_EQ(events(10), std::vector<std::string>{"interstitial_ready"});
    // The show is accepted with a number, and its failure arrives afterwards as an event. A caller
    // must not take a non-zero result as proof that the interstitial appeared.
    EXPECT_NE(net.ShowInterstitial(), 0);
    EXPECT_EQ(events(2), std::vector<std::string>{"interstitial_show_failed"});
    net.LoadInterstitial();
    // Takes the ready event out of the queue, so the last check sees only what the show reports.
    events(10);
    EXPECT_NE(net.ShowInterstitial(), 0);
    EXPECT_TRUE(net.Panel().interstitial);
    // Nobody calls Close here: the interstitial ends by itself within the 10 s.
    EXPECT_EQ(events(100), (std::vector<std::string>{"interstitial_shown", "interstitial_closed"}));
}

}  // namespace
}  // namespace pf::adstest
