// The offers through the real screens and the pointer, with the ad manager over the local
// network and scripted outcomes: each watched video grants its reward once, every other
// outcome grants nothing and leaves the screen's way on; the analytics lines of a level;
// the links the content allows.

#include <gtest/gtest.h>

#include <functional>

#include "../screens/ScreensRun.h"
#include "economy/DataHandler.h"
#include "economy/GameTrace.h"
#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"
#include "levels/LevelRounds.h"
#include "levels/LevelTables.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "services/AdsManager.h"
#include "services/Analytics.h"
#include "services/LinkService.h"
#include "services/SimulatedAdNetwork.h"
#include "shop/ShopNew.h"
#include "ui/Icons.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"
#include "ui/UIManager.h"

namespace pf::adstest {
namespace {

using screenstest::ScreensRun;
using Strings = std::vector<std::string>;

// Plays the game through its screens with scripted ad outcomes. A test first sets the saved values
// it depends on, then calls BeginWith, which starts the game and builds the ad manager. WinLevel,
// Watch and Reloaded need that to have happened: `manager` is null before it.
class AdScreens : public ScreensRun {
  public:
    // The listener captures this fixture, so it has to be gone before the fixture is. Clearing it
    // after the base's teardown means lines written while the game closes still have a place to
    // go.
    void TearDown() override {
        ScreensRun::TearDown();
        Analytics::SetListener(nullptr);
    }
    // Saved progress at `level`, the ad manager over a network playing `script`.
    void BeginWith(int level, const std::string& script) {
        // Set before the game starts, so that lines written during the start are kept too; the
        // first-level test compares the whole list.
        Analytics::SetListener([this](const std::string& line) { lines.push_back(line); });
        Start(level, 1, [](LevelRunnerOptions& o) { o.screenBot = false; });
        std::string error;
        auto mode = SimulatedAdNetwork::ParseScript("outcomes", script, error);
        // A failed ASSERT returns from the function it stands in, so BeginWith and the other
        // helpers that use one must return void.
        ASSERT_TRUE(mode) << error;
        auto net = std::make_unique<SimulatedAdNetwork>(*mode, 1);
        // Short times keep the runs quick. Video, close delay and end card add up to 1 + 0.5 + 0.5
        // = 2 seconds, half of the 4 seconds Watch lets pass. Raise them and Watch has to wait
        // longer.
        net->videoSeconds = 1;
        net->closeAfter = 0.5f;
        net->endCard = 0.5f;
        net->interstitialSeconds = 0.5f;
        // The network moves into the manager here and `net` is empty afterwards, so its times have
        // to be set above this line.
        manager = AdsManager::Create(*scene, content.ads, std::move(net), nullptr);
        ASSERT_TRUE(manager);
        // Sends the manager's events to the game trace, beside the game's own.
        manager->trace = [](const char* ev, nlohmann::json f) { GameTrace::Emit(ev, std::move(f)); };
        RunUntil([&] { return runner->current() && runner->current()->match.gm; }, 10);
        // A little over a second at 60 frames a second, enough for the network's first video to
        // load; the home offer's test looks for its button straight after this.
        Frames(70);
    }
    // Wins as many rounds as the level's table asks for. The next-round button is pressed between
    // rounds but not after the last, which leads to the game-over screen: with a target of 3 it is
    // tapped after rounds 1 and 2. The match must already be in play, so the tests of later levels
    // tap PlayButton first.
    void WinLevel(int level) {
        const int rounds = LevelRounds::Target(LevelTables::Get().RoundDetailsG4, level);
        for (int k = 0; k < rounds; ++k) {
            DecideRound(true);
            if (k + 1 < rounds) {
                ASSERT_TRUE(RunUntilShown(ScreenManager::kNextRound));
                Frames(30);
                ASSERT_TRUE(Tap("NextRoundButton"));
            }
        }
        ASSERT_TRUE(RunUntilShown(ScreenManager::kGameOver));
    }
    // Presses the offer and lets its video play out (the panel closes itself).
    void Watch(const std::string& offer) {
        ASSERT_TRUE(Tap(offer)) << offer;
        // A fixed 240 frames serves every outcome, with a video or without one. Whichever it was,
        // no ad may be showing at the end.
        Frames(4 * 60);
        EXPECT_FALSE(manager->isaadShowing);
    }
    // Waits for the runner's level count to be exactly 1. A count that went straight past 1 would
    // use up the limit and fail the caller.
    bool Reloaded() {
        return RunUntil([&] { return runner->levels == 1; }, 1200);
    }

    struct Outcome {
        const char* script;
        bool watched;  // played to its reward
    };
    // Runs `body` once for each scripted outcome, each on a fresh game.
    void ForEachOutcome(const std::vector<Outcome>& outcomes,
                        const std::function<void(const std::string&, bool)>& body) {
        // An ASSERT that fails inside `body` leaves that call alone, so the remaining outcomes
        // still run.
        for (const auto& [script, watched] : outcomes) {
            SCOPED_TRACE(script);
            // The test framework has already called SetUp once, so the first pass takes down an
            // unused game. The last SetUp is matched by the framework's own TearDown. `lines` is
            // not emptied between passes, so a comparison of the whole list belongs in a test with
            // one pass.
            TearDown();
            SetUp();
            body(script, watched);
        }
    }

    AdsManager* manager = nullptr;
    Strings lines;
};

// The first field is handed to ParseScript as it stands; the second is what the tests expect of
// it. The late and the duplicate outcome count as watched and must still pay exactly once.
const std::vector<AdScreens::Outcome> kEveryOutcome = {
    {"reward", true}, {"late", true},      {"duplicate", true}, {"rename:Shop", true},
    {"early", false}, {"showfail", false}, {"nofill", false},   {"loadfail", false}};

// Takes the tally and the balance once the level's own pay is in, then watches the offer. With a
// balance of 100 and a tally of 40, a watched video must leave 140 and any other outcome 100.
TEST_F(AdScreens, TheDoublePaysTheTallyOnceMoreForAWatchedVideoAndNothingOtherwise) {
    ForEachOutcome(kEveryOutcome, [&](const std::string& outcome, bool watched) {
        // No fill-bar popup after this level: the last model is the one being filled.
        save::CurrentRewardIndex.Set(int(content.screens.fillerRewards.size()) - 1);
        BeginWith(3, outcome);
        ASSERT_TRUE(Tap("PlayButton"));
        WinLevel(3);
        // ContinueDelay is in seconds: a delay of 2 gives 2 * 60 + 10 = 130 frames, just past the
        // moment it ends.
        Frames(int(ui().ContinueDelay * 60) + 10);
        const int tally = Globals.CurrentTotalDiamonds;
        const int balance = DataHandler::DiamondValue();
        // With a tally of zero, paid and unpaid would leave the same balance and the check below
        // would prove nothing.
        ASSERT_GT(tally, 0);
        Watch("DoubleCoin");
        // Leaves time for a payout that is slow, or that comes a second time, to reach the balance
        // before it is read.
        Frames(3 * 60);
        EXPECT_EQ(Count("pay", "why", "double"), watched ? 1 : 0);
        EXPECT_EQ(DataHandler::DiamondValue(), balance + (watched ? tally : 0));
        EXPECT_EQ(Count("reward", "granted", "double"), watched ? 1 : 0);
        // The way on is there either way and ends the level once.
        const std::string way = watched ? "continueNoDoublebtn" : "continueButtonG4";
        // A different button leads on depending on whether the double was paid, and it may take a
        // while to become pressable.
        ASSERT_TRUE(RunUntil([&] { return Pressable(way) != nullptr; }, 600)) << LevelEndButtons().size();
        ASSERT_TRUE(Tap(way));
        ASSERT_TRUE(Reloaded());
        // Counted again after the reload: leaving the screen must not pay a second time.
        EXPECT_EQ(Count("pay", "why", "double"), watched ? 1 : 0);
        // The time scale is static and outlives the level, so a pause left behind by an ad would
        // carry over into the next one.
        EXPECT_EQ(Time::timeScale, 1.f);
    });
}

TEST_F(AdScreens, TheSkipRaisesTheLevelOnlyForAWatchedVideo) {
    ForEachOutcome(kEveryOutcome, [&](const std::string& outcome, bool watched) {
        // The value 1 goes with the skip offer here, and 0 with the revive offer in the next test.
        // It is saved before the game starts.
        save::PopupType.Set(1);
        BeginWith(4, outcome);
        ASSERT_TRUE(Tap("PlayButton"));
        DecideRound(false);
        ASSERT_TRUE(RunUntilShown(ScreenManager::kGameOver));
        Frames(10);
        Watch("SkipLevel");
        // Read before the way on is pressed, so a step from 4 to 5 comes from the reward and not
        // from the button.
        EXPECT_EQ(save::CurrentLevel.Get(), watched ? 5 : 4);
        EXPECT_EQ(Count("reward", "granted", "skip"), watched ? 1 : 0);
        ASSERT_TRUE(
            RunUntil([&] { return Pressable(watched ? "continueNoSkipbtn" : "TryAgain") != nullptr; }, 600));
        ASSERT_TRUE(Tap(watched ? "continueNoSkipbtn" : "TryAgain"));
        ASSERT_TRUE(Reloaded());
        // The button must not move the level again: 5 stays 5 after a skip, and 4 stays 4 after
        // trying again.
        EXPECT_EQ(save::CurrentLevel.Get(), watched ? 5 : 4);
    });
}

TEST_F(AdScreens, TheReviveGoesToItsGrantOrItsRefusalOnce) {
    const std::vector<Outcome> outcomes = {
        {"reward", true}, {"duplicate", true}, {"early", false}, {"showfail", false}, {"nofill", false}};
    ForEachOutcome(outcomes, [&](const std::string& outcome, bool watched) {
        save::PopupType.Set(0);
        BeginWith(4, outcome);
        ASSERT_TRUE(Tap("PlayButton"));
        DecideRound(false);
        ASSERT_TRUE(RunUntilShown(ScreenManager::kGameOver));
        Frames(10);
        Watch("ReviveLevel");
        Frames(10);
        // A watched video revives the round once; without one nothing is left waiting.
        EXPECT_EQ(Count("revive"), watched ? 1 : 0);
        // The next line reads through this pointer, and the match has to be there still after a
        // refusal as well as after a grant.
        ASSERT_NE(GameManager::instance, nullptr);
        EXPECT_FALSE(GameManager::instance->showRewardedRevive2);
    });
}

TEST_F(AdScreens, TheHomesExtraCoinOfferComesUpOnceAVideoHasLoadedAndPaysOnce) {
    // The network's first video loads a moment after the home is up.
    BeginWith(3, "reward");
    ui::Button* offer = Pressable("HomeExtraCoins");
    ASSERT_NE(offer, nullptr);
    Frames(30);
    // Drawn as well as pressable: a solid shape on the screen inside the button.
    const ui::UiRect at = *ui::UiSystem::Of(*scene).ScreenRectOf(offer->gameObject());
    ui::UiDrawList list;
    ui::UiSystem::Of(*scene).BuildDrawList(list, ui::UiSystem::ScreenSize());
    bool drawn = false;
    // Looks at one vertex in four, taking four vertices to a shape.
    for (size_t i = 0; i < list.vertices().size(); i += 4) {
        const ui::UiVertex& v = list.vertices()[i];
        // The kind of primitive travels in the vertex as a float, hence the cast of the enum.
        if (v.params.x != float(ui::UiPrimitive::Shape)) continue;
        // Position less local offset gives the shape's own origin, the same from any corner: a
        // corner at (130, 70) with offset (30, 20) gives (100, 50). It must lie inside the button,
        // be nearly opaque and belong to a shape of more than trifling size.
        drawn = drawn || (v.color.w > 0.9f && at.Contains(v.position - v.local) && Vec2(v.shape).x > 20);
    }
    EXPECT_TRUE(drawn);
    const int balance = DataHandler::DiamondValue();
    const int coins = ShopNew::ExtraCoinValue();
    // An offer worth nothing would let the balance check pass without a payment.
    ASSERT_GT(coins, 0);
    Watch("HomeExtraCoins");
    Frames(2 * 60);
    EXPECT_EQ(DataHandler::DiamondValue(), balance + coins);
    EXPECT_EQ(Count("reward", "granted", "home_coins"), 1);
    // Once paid, the offer is no longer there to press.
    EXPECT_EQ(Pressable("HomeExtraCoins"), nullptr);
}

TEST_F(AdScreens, TheExtraCoinOffersLieClearOfEverythingElseOnTheirScreens) {
    // Every button and label shown on the screen beside the offer, by name.
    auto overlaps = [&](const std::string& screen, const std::string& offer) {
        ui::UiSystem& ui = ui::UiSystem::Of(*scene);
        const GameObject* root = runner->current()->home.screens->stack->Root(screen);
        ui::Button* b = Pressable(offer);
        Strings out;
        // A missing screen or offer comes back as an entry, so the comparison with an empty list
        // fails and says why instead of passing.
        if (!root || !b) return Strings{"no " + offer};
        const ui::UiRect at = *ui.ScreenRectOf(b->gameObject());
        auto check = [&](const GameObject& o) {
            // The offer's own label lies inside it by design, so the button and its children are
            // left out.
            if (&o == &b->gameObject() || o.transform().IsChildOf(b->transform())) return;
            const auto r = ui.ScreenRectOf(o);
            if (!r) return;
            // The common area runs from the larger of the minimums to the smaller of the maximums.
            // Edges that only touch do not count: 100 to 300 beside 300 to 400 gives lo = hi =
            // 300.
            const Vec2 lo = glm::max(r->min, at.min), hi = glm::min(r->max, at.max);
            if (lo.x < hi.x && lo.y < hi.y) out.push_back(o.name);
        };
        for (const ui::Button* other : root->GetComponentsInChildren<ui::Button>())
            check(other->gameObject());
        // An empty label shows nothing, so its rectangle may lie under the offer.
        for (const ui::Text* label : root->GetComponentsInChildren<ui::Text>())
            if (!label->text.empty()) check(label->gameObject());
        return out;
    };
    // The shop lays out its page one way with the powers on sale and another without.
    for (int powers : {1, 0}) {
        SCOPED_TRACE(powers ? "powers" : "no powers");
        TearDown();
        SetUp();
        save::SelectedBoosterIndex.Set(powers);
        BeginWith(3, "reward");
        EXPECT_EQ(overlaps(ScreenManager::kStart, "HomeExtraCoins"), Strings{});
        ASSERT_TRUE(Tap("ShopButton"));
        ASSERT_TRUE(RunUntilShown(ScreenManager::kShop, 120));
        Frames(30);
        EXPECT_EQ(overlaps(ScreenManager::kShop, "ShopExtraCoins"), Strings{});
    }
}

TEST_F(AdScreens, TheFirstLevelWritesTheseAnalyticsLines) {
    BeginWith(1, "");
    WinLevel(1);
    Frames(int(ui().ContinueDelay * 60) + 10);
    ASSERT_TRUE(Tap("continueNoDoublebtn"));
    ASSERT_TRUE(Reloaded());
    // Another second after the reload, so that a line written late or twice would be in the list.
    Frames(60);
    // The whole list is compared in order, so an added, missing or moved line fails. Keys stand
    // alphabetically within each line, and the space before V2Start is part of the expected text.
    const Strings want = {
        R"({"event":"Game Start Event","service":"attribution","values":{"af_event_start":"Start"}})",
        R"({"event":"progression","service":"analytics","status":"start","text":"Game Start"})",
        R"({"event":"progression","service":"analytics","status":"start","text":" V2Start 1"})",
        R"({"action":"loaded","ad_type":"banner","event":"ad","network":"localads","placement":"Banner_Bottom","service":"analytics"})",
        R"({"event":"progression","service":"analytics","status":"complete","text":"V2Complete 1"})",
    };
    EXPECT_EQ(lines, want);
}

TEST_F(AdScreens, TheRatingsStarsThankThePlayerOrOpenTheStorePage) {
    // Zero-based indexes, while the buttons count from one: 1 presses Star2 and 4 presses Star5,
    // one on each side of the limit of 3 below.
    for (int star : {1, 4}) {
        SCOPED_TRACE(testing::Message() << star + 1 << " stars");
        TearDown();
        SetUp();
        LocalLinks links;
        links.Allow({content.screens.ratingUrl});
        LinkService::Install(&links);
        BeginWith(2, "");
        ASSERT_TRUE(Tap("PlayButton"));
        WinLevel(2);
        Frames(2);
        ASSERT_EQ(stack().TopModal(), ScreenManager::kRating);
        ASSERT_TRUE(Tap("Star" + std::to_string(star + 1)));
        Tap("Star1");  // a second press while it closes takes nothing
        // With index 1, stars 0 and 1 are full and 2 to 4 empty. The extra press on Star1 would
        // have left a single full star.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(screens().StarImages[size_t(i)]->text, i <= star ? icons::kStar : icons::kStarEmpty)
                << i;
        EXPECT_EQ(screens().lastSelectedStar, star);
        if (star < 3) {
            EXPECT_TRUE(links.opened.empty());
            EXPECT_TRUE(screens().ThanksObj->activeSelf());
            EXPECT_TRUE(stack().IsShown(ScreenManager::kRating));
            // A low rating keeps the popup up with its thanks until this delay has passed; a high
            // one must have closed it already, with no further frames.
            Frames(int(screens().RatingNothanksDelay * 60) + 10);
        } else {
            EXPECT_EQ(links.opened, Strings{content.screens.ratingUrl});
        }
        EXPECT_FALSE(stack().IsShown(ScreenManager::kRating));
        // The service was given the address of a local, which ends with this pass.
        LinkService::Install(nullptr);
    }
}

TEST(AdLinks, OnlyTheContentsExactHttpsAddressesOpen) {
    LocalLinks links;
    // The plain http address is listed on purpose: being on the list is not enough, and it is
    // refused below.
    links.Allow({"https://pawnfall.example.com/privacy", "https://pawnfall.example.com/ad-partners",
                 "http://pawnfall.example.com/plain"});
    // Most of these differ from a listed address by very little: a query added, a letter short, a
    // capital scheme, a trailing space. A match by prefix or one that ignored case would let some
    // of them through.
    for (const char* refused :
         {"https://pawnfall.example.com/privacy?x=1", "https://pawnfall.example.com/privac",
          "http://pawnfall.example.com/plain", "HTTPS://pawnfall.example.com/privacy",
          "https://pawnfall.example.com/privacy ", "javascript:alert(1)", "", "file:///etc/passwd"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(links.Open(refused));
    }
    EXPECT_TRUE(links.Open("https://pawnfall.example.com/ad-partners"));
    EXPECT_TRUE(links.Open("https://pawnfall.example.com/privacy"));
    // Holds the accepted addresses in the order they were opened, not the order they were listed;
    // the refused ones leave no entry.
    EXPECT_EQ(links.opened,
              (Strings{"https://pawnfall.example.com/ad-partners", "https://pawnfall.example.com/privacy"}));
}

}  // namespace
}  // namespace pf::adstest
