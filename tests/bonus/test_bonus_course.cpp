// Bonus courses through the real scenes: the loader, the game scene's entry, the flick
// through the input layer, coins, pads and the multiplier, the second chance, the result
// and its offers, and the reload to the normal level of the same number.

#include <gtest/gtest.h>

#include "app/Bot.h"
#include "bonus/BonusCourse.h"
#include "bonus/BonusMapManager.h"
#include "economy/DataHandler.h"
#include "economy/SaveKeys.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "home/GridManager.h"
#include "levels/LevelRun.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "pieces/PieceQueries.h"
#include "services/AdsService.h"
#include "ui/BonusView.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"

namespace pf::levelstest {
namespace {

// Plays bonus courses frame by frame and checks the manager's state, the saves, the event log and
// the ads asked for. BonusRun adds to LevelRun an ad service that notes each request in order and,
// when a video is available, grants the reward inside the call itself. A test prepares the saves,
// opens a level, flicks a piece by a drag in screen points, and runs frames until a condition
// holds or a frame limit is reached. Saves and ad flags must be set after SetUp and before the
// step that reads them.
class ScriptedAds : public AdsService {
  public:
    bool available = true;
    bool grantTwice = false;  // a service that calls back twice
    bool IsRewardedVideoAvailable() const override { return available; }
    void ShowRewardedVideo(const std::string& placement, std::function<void()> granted) override {
        requests.push_back("rewarded:" + placement);
        if (!available || !granted) return;
        granted();
        if (grantTwice) granted();
    }
    void ShowInterstitial(const std::string& label) override { requests.push_back("interstitial:" + label); }
    int Count(const std::string& r) const { return int(std::count(requests.begin(), requests.end(), r)); }
    std::vector<std::string> requests;
};

using Result = BonusMapManager::Result;

class BonusRun : public LevelRun {
  public:
    // Some tests call this again between cases on the same fixture object, so the ads are reset
    // here; otherwise one case's requests and flags would leak into the next.
    void SetUp() override {
        LevelRun::SetUp();
        ads = {};
        AdsService::Install(&ads);
    }
    // The service is taken away last, so it is still installed while LevelRun tears down, and no
    // pointer to this fixture's member is left behind.
    void TearDown() override {
        LevelRun::TearDown();
        AdsService::Install(nullptr);
    }
    // Goes through the current scene on every call. Use it only once a course is up, and fetch it
    // again after a reload rather than keeping the reference.
    BonusMapManager& bonus() { return *runner->current()->bonus; }
    // The order matters: the pointers are checked before bonus() is called on them, so this can be
    // polled while scenes are still loading.
    bool InCourse() {
        return runner->current() && runner->current()->match.gm && Globals.isBonusLevel &&
               BonusMapManager::Instance && bonus().AcceptsShot();
    }
    void Open(int level) {
        Start(level);
        // A failed assertion leaves only this helper; the test that called it runs on.
        ASSERT_TRUE(RunUntil([&] { return InCourse(); }, 600)) << "no bonus course at level " << level;
        Frames(60);  // the loader fades out
    }
    // A drag through the input layer that pulls piece `i` by `pull` away from `towards`.
    void Flick(size_t i, Vec3 towards, float pull) {
        // An index past the end throws from at(), while a piece that is gone gives null and fails
        // the check below.
        playerControllerBonus* piece = bonus().playerObject.at(i).Get();
        ASSERT_NE(piece, nullptr);
        Camera* cam = Camera::main();
        const Vec3 s = cam->WorldToScreenPoint(piece->transform().position());
        const Vec2 from(s.x, s.y);
        // Only the direction of towards counts; how far away the target lies does not change the
        // strength, which is pull alone.
        const Vec3 drag = Unit(Flat(towards)) * pull;
        // Solved backwards through the piece's own pointer mapping, so the wanted drag comes out
        // right wherever the camera stands.
        const Vec2 to = SolveDragEnd([piece](Vec2 p) { return piece->MapPointer(p); }, from, drag);
        runner->current()->match.input->Drag(from, to, 8);
    }
    // Flicks piece i at the course's first pad with the pull that reaches it.
    void FlickAtPad(size_t i, float pull) {
        // Aims from where the piece stands now, so it works for any piece of the course. It needs
        // at least one pad in the course data.
        const Vec3 at = bonus().playerObject.at(i)->transform().position();
        Flick(i, bonus().CurrentBonusLevelData.BonusMapPrefab.pads.front().position - at, pull);
    }
    bool RunUntilResult(int frames = 3000) {
        return RunUntil([&] { return bonus().result() != Result::None; }, frames);
    }
    bool RunUntilShotEnds(int frames = 3000) {
        // Gives the drag time to finish and the shot to start; asked at once, a shot not yet
        // running would pass for one that has ended.
        Frames(12);
        return RunUntil([&] { return !bonus().shotRunning(); }, frames);
    }
    // Adds up the pay events with this reason, 0 if there are none. The log outlasts a reload, so
    // payments made before it still count.
    int Paid(const std::string& why) {
        int sum = 0;
        for (const Json& p : Events("pay"))
            if (p["why"] == why) sum += p["amount"].get<int>();
        return sum;
    }
    ScriptedAds ads;
};

// In the order they happened, so comparing the whole list also catches an extra or repeated event.
std::vector<std::string> BonusResults(const LevelRun& r) {
    std::vector<std::string> out;
    for (const Json& e : r.Events("bonus")) out.push_back(e["result"]);
    return out;
}

TEST_F(BonusRun, TheEntryOpensACourseOnlyForAListedLevelNotYetPlayed) {
    // Level 6 opens its course while it is marked 0 and the normal level once marked 1; 7 has no
    // course at all.
    struct Case {
        int level;
        int played;
        bool course;
    } cases[] = {{6, 0, true}, {6, 1, false}, {7, 0, false}, {16, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The framework has already set up once, so each pass first ends the previous setup; the
        // last one is ended by the framework.
        TearDown();
        SetUp();
        save::isHomeTuteOnemerge.Set(4);
        // Saved before the start, because the choice between course and normal level is made on
        // the way in.
        save::SetBonusLevelCurrent(c.level, c.played);
        Start(c.level);
        Frames(3);
        ASSERT_TRUE(runner->current() && runner->current()->match.gm);
        EXPECT_EQ(Globals.isBonusLevel, c.course);
        EXPECT_EQ(runner->current()->home.screens->stack->IsShown(ScreenManager::kStart), !c.course);
        // What follows reads the course's manager, which a normal level does not offer.
        if (!c.course) continue;
        // No board and no chain under the course; what is saved of the board stays.
        EXPECT_TRUE(GridManager::instance->PlayerObject.empty());
        EXPECT_FALSE(save::PawnsPositions.Get().empty());
        EXPECT_EQ(gm().CurrentGamestatus, GameStatus::Playing);
        EXPECT_EQ(bonus().playerObject.size(), bonus().CurrentBonusLevelData.playersPos.size());
        EXPECT_EQ(BonusResults(*this), std::vector<std::string>{"start"});
    }
}

TEST_F(BonusRun, AWinPaysTheMultipliedCoinsOnceTheDoubleOnceAndContinueLeavesOnce) {
    for (bool video : {true, false}) {
        SCOPED_TRACE(video);
        TearDown();
        SetUp();
        ads.available = video;
        // Each request may be granted twice and two requests are made below, yet the double must
        // be paid once.
        ads.grantTwice = true;
        save::DiamondValue.Set(100);
        Open(6);
        // A pull of 9 reaches the pad; the next test uses 6 to stop short of it.
        FlickAtPad(0, 9);
        ASSERT_TRUE(RunUntilResult());
        BonusMapManager& b = bonus();
        ASSERT_EQ(b.result(), Result::Won);
        // Three coins of 5 on the way, a pad of x2.
        EXPECT_EQ(b.PointMultiplier, 2);
        // 3 coins of 5 make 15, times 2 is 30, and 100 + 30 = 130 in the purse.
        EXPECT_EQ(b.collectedCoins, 30);
        EXPECT_EQ(b.CollectedCoinText, "+30");
        EXPECT_EQ(DataHandler::DiamondValue(), 130);
        EXPECT_EQ(save::BonusLevelCurrent(6), 1);
        // Without a video there is nothing to offer, so the way on is shown at once instead.
        EXPECT_EQ(b.DoubleCoinShown, video);
        EXPECT_EQ(b.ContinueShown, !video);
        const Json won = Events("bonus").back();
        EXPECT_EQ(won["result"], "won");
        EXPECT_EQ(won["coins"], 30);
        EXPECT_EQ(won["multiplier"], 2);

        b.ShowRewardForDoubleRequest();
        b.ShowRewardForDoubleRequest();
        Frames(150);
        // The double adds the 30 once more: 130 + 30 = 160. Without a video nothing is added, and
        // no request goes out either.
        EXPECT_EQ(DataHandler::DiamondValue(), video ? 160 : 130);
        EXPECT_EQ(b.CollectedCoinText, video ? "+60" : "+30");
        EXPECT_EQ(ads.Count("rewarded:Bonus_level_win_double"), video ? 1 : 0);
        EXPECT_TRUE(b.ContinueShown);

        // The screen's continue button, pressed twice by a finger.
        const int reloads = runner->reloads;
        Frames(2);
        BonusView* view = scene->Find("BonusView")->GetComponent<BonusView>();
        ASSERT_TRUE(view->continueButton->gameObject().activeInHierarchy());
        EXPECT_EQ(view->doubleCoins->gameObject().activeInHierarchy(), false);
        const auto r = ui::UiSystem::Of(*scene).ScreenRectOf(view->continueButton->gameObject());
        ASSERT_TRUE(r);
        // A drag that ends where it began is a tap. The second one comes a few frames later,
        // before the reload has happened.
        runner->current()->match.input->Drag(r->center(), r->center(), 1);
        Frames(3);
        runner->current()->match.input->Drag(r->center(), r->center(), 1);
        ASSERT_TRUE(RunUntil([&] { return runner->reloads > reloads; }, 600));
        Frames(3);
        EXPECT_EQ(ads.Count("interstitial:Bonus_Continue"), 1);
        EXPECT_EQ(Paid("bonus") + Paid("bonus_double"), video ? 60 : 30);
        // The normal level of the same number: the home, and the course was not a level.
        EXPECT_FALSE(Globals.isBonusLevel);
        EXPECT_TRUE(runner->current()->home.screens->stack->IsShown(ScreenManager::kStart));
        EXPECT_EQ(save::CurrentLevel.Get(), 6);
        EXPECT_EQ(runner->levels, 0);
        EXPECT_EQ(runner->bonusCourses, 1);
        // Waits on to see that the second tap does not bring a second reload.
        Frames(120);
        EXPECT_EQ(runner->reloads, reloads + 1);
    }
}

TEST_F(BonusRun, AMissGivesASecondChanceWithoutItsCoinsAndAPieceOffTheCourseEndsTheShot) {
    Open(6);
    const Vec3 start = bonus().playerObject[0]->transform().position();
    FlickAtPad(0, 6);  // short: two coins, no pad
    // Caught while the shot is still running, since the second chance sets the coins back to 0 and
    // they could not be seen afterwards.
    ASSERT_TRUE(RunUntil([&] { return bonus().collectedCoins == 10; }, 600));
    ASSERT_TRUE(RunUntilShotEnds());
    BonusMapManager& b = bonus();
    EXPECT_EQ(b.result(), Result::None);
    EXPECT_EQ(b.label, BonusMapManager::Label::SecondChance);
    EXPECT_EQ(b.ShotCount, 1);
    EXPECT_EQ(b.collectedCoins, 0);
    Frames(2);
    ASSERT_EQ(b.playerObject.size(), 1u);
    EXPECT_LT(glm::distance(b.playerObject[0]->transform().position(), start), 0.05f);
    EXPECT_EQ(BonusResults(*this), (std::vector<std::string>{"start", "second_chance"}));

    // The last shot goes over the side: it falls for ever, yet the course settles.
    Flick(0, {1, 0, 0}, 10);
    ASSERT_TRUE(RunUntilResult(1200));
    EXPECT_TRUE(b.playerObject[0]->fallen);
    EXPECT_EQ(b.result(), Result::Lost);
    EXPECT_EQ(Paid("bonus"), 0);
    // A loss uses up the course just as a win does.
    EXPECT_EQ(save::BonusLevelCurrent(6), 1);
}

TEST_F(BonusRun, ALossIsReplayedOncePerBonusLevel) {
    // One video granted twice must still give one replay and one reload.
    ads.grantTwice = true;
    Open(16);  // one shot
    Flick(0, {-1, 0, 0}, 10);
    ASSERT_TRUE(RunUntilResult(1200));
    ASSERT_EQ(bonus().result(), Result::Lost);
    ASSERT_TRUE(RunUntil([&] { return bonus().NextTimeShown; }, 300));
    EXPECT_TRUE(bonus().TryAgainShown);
    const int reloads = runner->reloads;
    bonus().ShowRewardForAnotherChanceRequest();
    // The grant comes inside the request, so the saves can be read straight away: 0 opens the
    // course again, and the retry mark of 1 withholds the next offer.
    EXPECT_EQ(save::BonusLevelCurrent(16), 0);
    EXPECT_EQ(save::BonusLevelRetry(16), 1);
    ASSERT_TRUE(RunUntil([&] { return runner->reloads > reloads; }, 600));
    EXPECT_EQ(runner->reloads, reloads + 1);
    EXPECT_EQ(ads.Count("interstitial:Bonus_Continue"), 0);

    // The same course again; lost again, it offers no second replay.
    ASSERT_TRUE(RunUntil([&] { return InCourse(); }, 600));
    Frames(60);
    Flick(0, {1, 0, 0}, 10);
    ASSERT_TRUE(RunUntilResult(1200));
    ASSERT_TRUE(RunUntil([&] { return bonus().NextTimeShown; }, 300));
    EXPECT_FALSE(bonus().TryAgainShown);
    // Called although the offer is hidden: the request count stays at 1, so the manager refuses by
    // itself and does not rely on the button.
    bonus().ShowRewardForAnotherChanceRequest();
    EXPECT_EQ(ads.Count("rewarded:Bonus_level_fail_try"), 1);
    EXPECT_EQ(save::BonusLevelCurrent(16), 1);
    bonus().OnPressedContinue();
    // The count was taken before the replay, so this waits for the second reload.
    ASSERT_TRUE(RunUntil([&] { return runner->reloads > reloads + 1; }, 600));
    Frames(3);
    EXPECT_FALSE(Globals.isBonusLevel);
    EXPECT_EQ(runner->bonusCourses, 2);
}

TEST_F(BonusRun, TheResultSettlesOnceWhateverComesInTheWait) {
    // Starting from 0, the purse must equal the coins of this course exactly.
    save::DiamondValue.Set(0);
    Open(13);  // two pieces
    FlickAtPad(0, 9);
    ASSERT_TRUE(RunUntil([&] { return bonus().settled(); }, 1200));
    // The shot is settled but the result is not yet given. A second flick and a direct call to the
    // payout both fall into this gap, and neither may have an effect.
    ASSERT_EQ(bonus().result(), Result::None);  // the wait before the result
    const Vec3 second = bonus().playerObject[1]->transform().position();
    FlickAtPad(1, 9);
    bonus().CalculateTheDiamonds();
    ASSERT_TRUE(RunUntilResult());
    Frames(60);
    EXPECT_EQ(bonus().ShotCount, 1);
    EXPECT_LT(glm::distance(bonus().playerObject[1]->transform().position(), second), 0.01f);
    ASSERT_EQ(bonus().result(), Result::Won);
    EXPECT_EQ(Paid("bonus"), bonus().collectedCoins);
    EXPECT_EQ(DataHandler::DiamondValue(), bonus().collectedCoins);
    int pays = 0;
    // Counts the payments as well as their sum, so a payout split in parts or an extra one of 0
    // would show.
    for (const Json& p : Events("pay")) pays += p["why"] == "bonus";
    EXPECT_EQ(pays, 1);
}

}  // namespace
}  // namespace pf::levelstest
