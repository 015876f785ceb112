// The home-board tutorial through the real game scene: its phases as the finger meets
// them, the saved phase and its resume after a restart, and the cases that must end it.

#include <gtest/gtest.h>

#include "economy/DataHandler.h"
#include "economy/SaveKeys.h"
#include "engine/content/ContentDir.h"
#include "engine/content/JsonView.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "home/GridManager.h"
#include "levels/ArmyLevelManager.h"
#include "levels/LevelRun.h"
#include "match/Globals.h"
#include "tutorial/HomeMergeTutorial.h"
#include "ui/HomeTutorialView.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"
#include "ui/UIManager.h"

namespace pf::levelstest {
namespace {

struct Pawn {
    int cell, level;
};

class HomeTutorial : public LevelRun {
  public:
    // Saved board, coins and phase, then the game scene at level 2 as a restart opens it.
    void Open(const std::vector<Pawn>& board, int coins, int phase) {
        ContentDir data(PAWNFALL_CONTENT_DIR);
        const JsonView cells = data.Load("home.json")["AvailableGrids"];
        Json a = Json::array();
        for (const Pawn& p : board) {
            const Vec3 c = cells[size_t(p.cell)].Vec3(-100, 100);
            a.push_back({{"ObjectPosition", {{"x", c.x}, {"y", 0}, {"z", c.z}}},
                         {"Objectrotation", {{"x", 0}, {"y", 0}, {"z", 0}}},
                         {"CurrentSkill", p.level}});
        }
        save::PawnsPositions.Set(a.dump());
        save::DiamondValue.Set(coins);
        save::isHomeTuteOnemerge.Set(phase);
        Restart();
    }
    void Restart() {
        runner.reset();
        scene.reset();
        ResetGlobals();
        Start(2, 1, [](LevelRunnerOptions& o) { o.screenBot = false; });
        Frames(60);  // the scene's entry, the loader's fade and a phase's pause
    }
    HomeMergeTutorial& tutorial() { return *HomeMergeTutorial::Instance; }
    UIManager& ui() { return *runner->current()->home.ui; }
    bool Shown(const Ref<ui::Button>& b) { return b && b->gameObject().activeInHierarchy(); }
    void Tap(const Ref<ui::Button>& b) {
        auto r = ui::UiSystem::Of(*scene).ScreenRectOf(b->gameObject());
        ASSERT_TRUE(r);
        runner->current()->home.input->Drag(r->center(), r->center(), 1);
        Frames(4);
    }
    void DragPawn(int fromCell, int toCell) {
        HomeScene& h = runner->current()->home;
        const int record = h.data->PawnOnCell(fromCell);
        ASSERT_GE(record, 0);
        const Vec3 from = h.grid->PlayerObject[size_t(record)]->transform().position();
        const Vec3 to =
            h.data->mainGrid.AvailableGrids[size_t(toCell)] + h.grid->Gridoffset + Vec3(0, 0.5f, 0);
        auto screen = [&](Vec3 w) {
            const Vec3 s = h.camera->WorldToScreenPoint(w);
            return Vec2(s.x, s.y);
        };
        h.input->Drag(screen(from), screen(to), 10);
        Frames(14);
    }
    // The phase showing and what the screen shows of it.
    void ExpectPhase(int phase) {
        EXPECT_EQ(tutorial().phase(), phase);
        EXPECT_EQ(tutorial().isTutorialStart, phase > 0);
        EXPECT_EQ(tutorial().TutorialCanvas, phase > 0);
        EXPECT_EQ(tutorial().PawnButtonObject, phase == 1);
        EXPECT_EQ(tutorial().PawnMergeObject, phase == 2);
        EXPECT_EQ(tutorial().StartButtonObject, phase == 3);
        EXPECT_EQ(Shown(ui().playButton), phase == 0 || phase == 3);
        // What the home screen shows of it: the dim, and the shop out of the way while a
        // purchase or a merge is asked for.
        const HomeTutorialView* view = runner->current()
                                           ->home.screens->stack->Root(ScreenManager::kStart)
                                           ->GetComponent<HomeTutorialView>();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->overlay->activeInHierarchy(), phase > 0);
        ASSERT_TRUE(view->shop);
        EXPECT_EQ(view->shop->gameObject().activeInHierarchy(), tutorial().Shopicon);
        if (phase == 1 || phase == 2) {
            EXPECT_FALSE(tutorial().Shopicon);
        }
    }
};

TEST_F(HomeTutorial, PhasesFollowTheFingerAreSavedAndResumeAfterARestart) {
    Open({{0, 1}}, 500, 1);
    ExpectPhase(1);
    Tap(ui().pawnButton);
    Frames(60);
    ExpectPhase(2);
    EXPECT_EQ(save::isHomeTuteOnemerge.Get(), 2);

    Restart();
    ExpectPhase(2);
    ASSERT_EQ(runner->current()->home.grid->Board().size(), 2u);
    const int second = runner->current()->home.grid->Board()[1].cell;
    DragPawn(second, 0);
    Frames(60);
    ExpectPhase(3);
    EXPECT_EQ(save::isHomeTuteOnemerge.Get(), 3);

    Restart();
    ExpectPhase(3);
    // A purchase in phase 3 asks for a merge again.
    Tap(ui().pawnButton);
    Frames(60);
    ExpectPhase(2);
    EXPECT_EQ(save::isHomeTuteOnemerge.Get(), 2);
}

TEST_F(HomeTutorial, AFailedPurchaseDoesNotAdvance) {
    // No coins, but a pair to merge: the phase stays and waits.
    Open({{0, 1}, {1, 1}}, 0, 1);
    Tap(ui().pawnButton);
    Frames(60);
    ExpectPhase(1);
    EXPECT_EQ(save::isHomeTuteOnemerge.Get(), 1);
    EXPECT_EQ(runner->current()->home.grid->Board().size(), 2u);
}

TEST_F(HomeTutorial, AStepThatCannotBeDoneEndsTheTutorialAndShowsPlay) {
    struct Case {
        const char* what;
        std::vector<Pawn> board;
        int coins, phase;
    } cases[] = {
        {"phase 1, no coins, no pair", {{0, 1}}, 0, 1},
        {"phase 2, no coins, no pair", {{0, 1}, {1, 2}}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Open(c.board, c.coins, c.phase);
        ExpectPhase(0);
        EXPECT_EQ(save::isHomeTuteOnemerge.Get(), 4);
        Restart();
        ExpectPhase(0);
    }
}

TEST_F(HomeTutorial, PlayEndsItAndCancelsWhatWasPending) {
    Open({{0, 1}}, 500, 3);
    ExpectPhase(3);
    // A purchase puts phase 2 on its way; play is pressed before it shows.
    Tap(ui().pawnButton);
    Tap(ui().playButton);
    Frames(120);
    EXPECT_TRUE(runner->current()->match.army->playPressed());
    EXPECT_EQ(save::isHomeTuteOnemerge.Get(), 4);
    EXPECT_FALSE(tutorial().TutorialCanvas);
    EXPECT_FALSE(tutorial().PawnMergeObject);
    // Done is the last step: nothing shows or is saved after it.
    std::vector<int> steps;
    for (const Json& e : Events("tutorial"))
        if (e["scene"] == "home") steps.push_back(e["step"]);
    EXPECT_EQ(steps, (std::vector<int>{3, 4}));
}

// The merge hand goes from a pawn onto its twin, where the camera shows them.
TEST_F(HomeTutorial, TheMergeHandDragsFromAPawnOntoItsTwin) {
    Open({{0, 1}, {2, 1}}, 500, 2);
    ExpectPhase(2);
    HomeScene& h = runner->current()->home;
    const auto* view = h.screens->stack->Root(ScreenManager::kStart)->GetComponent<HomeTutorialView>();
    ASSERT_TRUE(view && view->mergePointer->activeInHierarchy());
    auto screen = [&](size_t i) {
        const Vec3 s = h.camera->WorldToScreenPoint(h.grid->PlayerObject[i]->transform().position());
        return Vec2(s.x, s.y);
    };
    float nearA = 1e9f, nearB = 1e9f;
    for (int f = 0; f < int(HomeTutorialView::kMergeCycle * 60) + 2; ++f) {
        Frames(1);
        auto r = ui::UiSystem::Of(*scene).ScreenRectOf(*view->mergePointer);
        ASSERT_TRUE(r);
        const Vec2 tip = r->At(view->mergePointer->GetComponent<ui::RectTransform>()->pivot);
        nearA = std::min(nearA, glm::distance(tip, screen(0)));
        nearB = std::min(nearB, glm::distance(tip, screen(1)));
    }
    EXPECT_LT(nearA, 3.f);
    EXPECT_LT(nearB, 3.f);
    EXPECT_GT(glm::distance(screen(0), screen(1)), 50.f);
}

}  // namespace
}  // namespace pf::levelstest
