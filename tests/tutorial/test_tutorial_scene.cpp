// The first-run tutorial scene through the real scenes: a fresh data folder opens it, its
// steps follow the pieces leaving the island, a delayed step that no longer matches does
// nothing, the fallen piece is put back where the step says, growth stops at the table's
// end, and OK or Skip lead through the loader into the first level.

#include <gtest/gtest.h>

#include "app/TutorialScene.h"
#include "economy/SaveKeys.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "levels/LevelRun.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "tutorial/TutorialManager.h"
#include "ui/TutorialView.h"

namespace pf::levelstest {
namespace {

class TutorialRun : public LevelRun {
  public:
    // A fresh data folder, the loader, and the scene it opens.
    void Fresh(BotKind bot = BotKind::None, double timeout = 3000) {
        scene = std::make_unique<Scene>();
        LevelRunnerOptions o;
        o.levels = 1;
        o.bot = bot;
        o.homeBot = false;
        o.levelTimeout = timeout;
        runner = std::make_unique<LevelRunner>(*scene, content, o);
        runner->Begin();
        Frames(30);
    }
    TutorialManager& tut() { return *runner->tutorial()->tutorial; }
    GameObject& me() { return tut().PlayerObj->gameObject(); }
    // Off the island's edge, as a flick that went too far.
    void Shove(GameObject& g) {
        Vec3 out = g.transform().position();
        out.y = 0;
        if (glm::length(out) < 1e-3f) out = {0, 0, 1};
        g.GetComponent<Rigidbody>()->SetVelocity(glm::normalize(out) * 9.f + Vec3(0, 2, 0));
    }
    void Tap(const Ref<ui::Button>& b) {
        ASSERT_TRUE(b && b->gameObject().activeInHierarchy());
        auto r = ui::UiSystem::Of(*scene).ScreenRectOf(b->gameObject());
        ASSERT_TRUE(r);
        runner->tutorial()->input->Drag(r->center(), r->center(), 1);
        Frames(4);
    }
    bool InFirstLevel() {
        return !runner->tutorial() && runner->current() && runner->current()->match.gm &&
               Globals.isFirstLevel;
    }
    // Knocks each step's computer piece off until the OK button shows.
    void PlayThrough() {
        Shove(*tut().EnemyObj1);
        ASSERT_TRUE(RunUntil([&] { return tut().TutorialIndex == 2 && tut().EnemyObj2->activeSelf(); }, 600));
        Frames(30);
        Shove(*tut().EnemyObj2);
        ASSERT_TRUE(
            RunUntil([&] { return tut().TutorialIndex == 4 && tut().EnemyObj3[0]->activeSelf(); }, 600));
        Frames(30);
        Shove(*tut().EnemyObj3[0]);
        ASSERT_TRUE(RunUntil([&] { return tut().Okbtn; }, 900));
    }
    std::vector<int> Steps() const {
        std::vector<int> out;
        for (const Json& e : Events("tutorial"))
            if (e["scene"] == "scene" && !e.contains("end")) out.push_back(e["step"]);
        return out;
    }
};

TEST_F(TutorialRun, AFreshFolderOpensTheTutorialAndOkOrSkipLeadIntoTheFirstLevel) {
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skip" : "ok");
        TearDown();
        SetUp();
        Fresh();
        ASSERT_NE(runner->tutorial(), nullptr);
        EXPECT_EQ(tut().TutorialIndex, 1);
        EXPECT_EQ(tut().TutorialText, tut().T1);
        EXPECT_TRUE(tut().HandObj);
        TutorialView& view = *runner->tutorial()->view;
        if (skip) {
            Tap(view.skip);
        } else {
            PlayThrough();
            EXPECT_EQ(Steps(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
            EXPECT_EQ(tut().TutorialText, tut().T6);
            Frames(2);
            Tap(view.ok);
        }
        EXPECT_EQ(save::TComplete.Get(), 1);
        ASSERT_TRUE(RunUntil([&] { return InFirstLevel(); }, 300));
        EXPECT_EQ(runner->tutorials, 1);
        EXPECT_EQ(save::isHomeTuteOne.Get(), 2);  // the first level has started
        // Once finished it never opens again.
        runner.reset();
        scene.reset();
        ResetGlobals();
        Fresh();
        EXPECT_EQ(runner->tutorial(), nullptr);
        EXPECT_TRUE(runner->current() && runner->current()->match.gm);
    }
}

TEST_F(TutorialRun, TheBotPlaysItThroughWithRealDrags) {
    Fresh(BotKind::Aim);
    ASSERT_TRUE(RunUntil([&] { return InFirstLevel(); }, 20000));
    const auto steps = Steps();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), 6);
    EXPECT_FALSE(Events("tutorial_shot").empty());
}

TEST_F(TutorialRun, ADelayedStepThatNoLongerMatchesDoesNothing) {
    Fresh();
    // The player's piece falls: step 1 is to start again after its delay...
    Shove(me());
    ASSERT_TRUE(RunUntil([&] { return tut().Fallen(me()); }, 120));
    // ...but the computer pawn goes too before that, and step 2 takes over.
    Shove(*tut().EnemyObj1);
    ASSERT_TRUE(RunUntil([&] { return tut().TutorialIndex == 2; }, 120));
    Frames(int((tut().delay1 + tut().delay2) * 60) + 30);
    EXPECT_EQ(tut().TutorialIndex, 2);
    EXPECT_EQ(tut().TutorialText, tut().T2);
    EXPECT_EQ(Steps(), (std::vector<int>{1, 2}));
}

TEST_F(TutorialRun, AFallenPieceIsPutBackWhereTheStepSays) {
    Fresh();
    const TutorialTables& t = tut();
    // Step 1: back at its start.
    Shove(me());
    ASSERT_TRUE(RunUntil([&] { return tut().Fallen(me()); }, 120));
    Frames(int(t.delay1 * 60) + 10);
    EXPECT_LT(glm::distance(Flat(me().transform().position()), Flat(t.PlayerPos1)), 0.05f);
    // Step 2 with the piece fallen: at the place farther from the second pawn, which then
    // stands at the other one.
    Shove(*tut().EnemyObj1);
    Shove(me());
    ASSERT_TRUE(RunUntil([&] { return tut().TutorialIndex == 2 && tut().EnemyObj2->activeSelf(); }, 600));
    Frames(2);
    EXPECT_LT(glm::distance(Flat(me().transform().position()), Flat(t.EnemyPos2)), 0.05f);
    EXPECT_LT(glm::distance(Flat(tut().EnemyObj2->transform().position()), Flat(t.EnemyPos22)), 0.05f);
    EXPECT_TRUE(tut().EnemyObj2->transform().GetChild(3)->gameObject().activeSelf());
    // Step 4 with the piece fallen: at its third start, the group laid out away from it.
    Shove(*tut().EnemyObj2);
    ASSERT_TRUE(RunUntil([&] { return tut().TutorialIndex == 3; }, 600));
    Shove(me());
    ASSERT_TRUE(RunUntil([&] { return tut().TutorialIndex == 4 && tut().EnemyObj3[0]->activeSelf(); }, 600));
    Frames(2);
    EXPECT_LT(glm::distance(Flat(me().transform().position()), Flat(t.PlayerPos3)), 0.05f);
    const bool first = glm::distance(Flat(t.PlayerPos3), Flat(t.EnemyObj3Pos[0])) >
                       glm::distance(Flat(t.PlayerPos3), Flat(t.EnemyObj3Pos1[0]));
    const Vec3 king = first ? t.EnemyObj3Pos[0] : t.EnemyObj3Pos1[0];
    EXPECT_LT(glm::distance(Flat(tut().EnemyObj3[0]->transform().position()), Flat(king)), 0.05f);
}

// A piece that leaves the arena's volume but is still above the water when its step's
// set-up runs (resting on the rim, say) drops in later with no exit left: the step must
// still restart and put it back, or the player could only skip.
TEST_F(TutorialRun, APieceThatDropsAfterItsStepWasSetUpIsStillPutBack) {
    Fresh();
    const TutorialTables& t = tut();
    Shove(*tut().EnemyObj1);
    ASSERT_TRUE(RunUntil([&] { return tut().TutorialIndex == 2 && tut().EnemyObj2->activeSelf(); }, 600));
    Frames(10);
    // Held just past the volume's edge, above the water, until the restarted step is set up.
    auto* body = me().GetComponent<Rigidbody>();
    body->isKinematic = true;
    me().transform().SetPosition({t.islandRadius + 1.f, 0.3f, 0});
    Frames(int(t.delay2 * 60) + 20);
    ASSERT_FALSE(tut().Fallen(me()));
    body->isKinematic = false;
    ASSERT_TRUE(RunUntil([&] { return tut().Fallen(me()); }, 240));
    ASSERT_TRUE(RunUntil([&] { return !tut().Fallen(me()); }, int(t.delay2 * 60) + 30));
    EXPECT_EQ(tut().TutorialIndex, 2);
    EXPECT_LT(glm::length(Flat(me().transform().position())), t.islandRadius);
}

// Whatever holds a run up in the tutorial, the runner skips it once its time is out
// rather than playing it for ever, and counts it as stuck.
TEST_F(TutorialRun, ARunnerSkipsATutorialThatDoesNotEndInTime) {
    Fresh(BotKind::None, 20);
    ASSERT_TRUE(RunUntil([&] { return InFirstLevel(); }, 25 * 60));
    EXPECT_EQ(runner->stuck, 1);
    EXPECT_EQ(save::TComplete.Get(), 1);
    ASSERT_FALSE(Events("tutorial").empty());
    EXPECT_EQ(Events("tutorial").back()["end"], "skip");
}

TEST_F(TutorialRun, GrowthStopsAtTheTablesLastRow) {
    Fresh();
    const auto& table = tut().characterPawnOffsetScale;
    for (size_t i = 0; i < table.size() + 3; ++i) {
        tut().PieceInWater(*tut().EnemyObj1);
        Frames(int(tut().ScaleDelay * 60) + 5);
    }
    TutorialPC& pc = *tut().PlayerObj;
    EXPECT_EQ(pc.CurrentLevel, int(table.size()) - 1);
    EXPECT_EQ(me().transform().localScale, table.back());
}

}  // namespace
}  // namespace pf::levelstest

namespace pf::levelstest {
namespace {

// The hand of step 1 stands on the player's piece where the camera shows it, pulls back
// from it away from the pawn to knock off, and goes with the piece when it moves.
TEST_F(TutorialRun, TheHandFollowsThePieceAndPullsAwayFromThePawn) {
    Fresh();
    TutorialView& view = *runner->tutorial()->view;
    Camera& cam = *runner->tutorial()->camera;
    auto screen = [&](const GameObject& g) {
        const Vec3 s = cam.WorldToScreenPoint(g.transform().position());
        return Vec2(s.x, s.y);
    };
    // The fingertip: the hand's pivot on the screen.
    auto fingertip = [&] {
        auto r = ui::UiSystem::Of(*scene).ScreenRectOf(*view.hand);
        EXPECT_TRUE(r);
        const auto* rt = view.hand->GetComponent<ui::RectTransform>();
        return r ? r->At(rt->pivot) : Vec2(0.f);
    };
    auto cycle = [&](float& nearest, float& farthest, Vec2& farWay) {
        nearest = 1e9f, farthest = 0;
        for (int f = 0; f < int(TutorialView::kHandCycle * 60) + 2; ++f) {
            Frames(1);
            const Vec2 d = fingertip() - screen(me());
            nearest = std::min(nearest, glm::length(d));
            if (glm::length(d) > farthest) farthest = glm::length(d), farWay = d;
        }
    };
    ASSERT_TRUE(view.hand->activeInHierarchy());
    for (Vec3 at : {tut().PlayerPos1, Vec3(-2.f, 0.f, -1.f)}) {
        SCOPED_TRACE(at.x);
        tut().PlayerObj->transform().SetPosition(at + Vec3(0, 0.15f, 0));
        float nearest = 0, farthest = 0;
        Vec2 way(0.f);
        cycle(nearest, farthest, way);
        EXPECT_LT(nearest, 3.f);
        EXPECT_GT(farthest, 50.f);
        const Vec2 away = glm::normalize(screen(me()) - screen(*tut().EnemyObj1));
        EXPECT_GT(glm::dot(glm::normalize(way), away), 0.99f);
    }
    // The first flick hides it.
    Shove(*tut().EnemyObj1);
    ASSERT_TRUE(RunUntil([&] { return tut().TutorialIndex == 2; }, 600));
    Frames(2);
    EXPECT_FALSE(view.hand->activeInHierarchy());
}

}  // namespace
}  // namespace pf::levelstest
