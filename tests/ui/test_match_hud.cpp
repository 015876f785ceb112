// The match HUD follows the match controller: whose turn it is, the round's result
// with its pop, and the fade overlay driven by the scene's Fade.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"
#include "match/GameManager.h"
#include "ui/Fade.h"
#include "ui/MatchHud.h"

namespace pf {
namespace {

// Drives a real HUD by writing the match controller's fields by hand, running the scene for a
// while and reading back texts, opacities, scales and rectangles. Changes to the controller need
// frames before the HUD shows them, so those tests wait between a write and its checks. SetFade is
// different: it acts at once, and the tests that call it check the result without running a frame.
// Each test gets its own scene, but the screen size and the controller instance are global and are
// put back afterwards.
constexpr float kFrame = 1 / 60.f;

class MatchHudTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        savedW_ = Screen::width;
        savedH_ = Screen::height;
        Screen::width = 540;
        Screen::height = 960;
        // The controller's fields are all the HUD reads; it is kept asleep so it runs no match.
        GameObject* g = scene.Create("GameManager");
        // Deactivated before the component is added, so the controller is never attached to an
        // active object.
        g->SetActive(false);
        gm = g->AddComponent<GameManager>();
        GameManager::instance = gm;
        hud = MatchHud::Create(scene);
        Seconds(1.2f);  // past the opening fade-in
    }
    void TearDown() override {
        // The scene owns the controller and is destroyed after TearDown, so the global pointer is
        // cleared here before it can dangle.
        GameManager::instance = nullptr;
        Screen::width = savedW_;
        Screen::height = savedH_;
    }
    void Seconds(float s) {
        // The division is cut to whole frames, and the extra frame makes up for the lost part;
        // even Seconds(0) runs one frame.
        for (int i = 0; i < int(s / kFrame) + 1; ++i) scene.Frame(kFrame);
    }
    static float Alpha(const Ref<GameObject>& g) { return g->GetComponent<ui::CanvasGroup>()->alpha; }
    static float Scale(const Ref<GameObject>& g) { return g->transform().localScale.x; }
    // Dereferences the optional without a check, so the widget must be active and laid out when
    // this is called.
    ui::UiRect Rect(const Ref<GameObject>& g) { return *ui::UiSystem::Of(scene).ScreenRectOf(*g.Get()); }

    Scene scene;
    // Must be declared after scene, since members are initialised in order and this one calls into
    // it.
    PointerInput& input = scene.AddSystem<PointerInput>();
    GameManager* gm = nullptr;
    MatchHud* hud = nullptr;

  private:
    int savedW_ = 0, savedH_ = 0;
};

TEST_F(MatchHudTest, TheBannerSaysWhoseTurnItIs) {
    EXPECT_EQ(hud->turnShown(), MatchHud::Turn::None);
    EXPECT_FLOAT_EQ(Alpha(hud->turnBanner), 0);

    gm->CurrentGamestatus = GameStatus::Playing;
    gm->currentPlayerTurn = 1;
    Seconds(0.5f);
    EXPECT_EQ(hud->turnShown(), MatchHud::Turn::Player);
    EXPECT_EQ(hud->turnText->text, "Your turn");
    EXPECT_FLOAT_EQ(Alpha(hud->turnBanner), 1);
    ui::UiRect r = Rect(hud->turnBanner);
    // Y grows upwards, so the banner's lower edge has to lie above 768 of the 960 pixels.
    EXPECT_GT(r.min.y, 960 * 0.8f);  // near the top, clear of the board
    // It never takes a flick from the board.
    EXPECT_FALSE(ui::UiSystem::Of(scene).TakesPressAt(r.center()));

    // The first pass changes the banner from player to computer; the second changes only the side
    // number and must leave the same text, fully visible and at its normal size.
    for (int turn : {2, 3}) {  // any computer side
        gm->currentPlayerTurn = turn;
        Seconds(0.6f);
        EXPECT_EQ(hud->turnShown(), MatchHud::Turn::Computer);
        EXPECT_EQ(hud->turnText->text, "Computer's turn");
        EXPECT_FLOAT_EQ(Alpha(hud->turnBanner), 1);
        EXPECT_FLOAT_EQ(Scale(hud->turnBanner), 1);
    }

    gm->CurrentGamestatus = GameStatus::Over;
    Seconds(0.5f);
    EXPECT_EQ(hud->turnShown(), MatchHud::Turn::None);
    EXPECT_FLOAT_EQ(Alpha(hud->turnBanner), 0);
}

TEST_F(MatchHudTest, TheRoundResultPopsInWithTheWinnerText) {
    gm->CurrentGamestatus = GameStatus::Playing;
    gm->currentPlayerTurn = 1;
    Seconds(0.3f);
    EXPECT_FALSE(hud->resultShown());
    EXPECT_FLOAT_EQ(Alpha(hud->resultBanner), 0);

    struct Case {
        bool win;
        const char* text;
    };
    for (Case c : {Case{true, "You win!"}, Case{false, "You Lose!"}}) {
        SCOPED_TRACE(c.text);
        // The status, win flag and text are all written before the next frame, so the HUD sees
        // them together.
        gm->CurrentGamestatus = GameStatus::Over;
        gm->isWin = c.win;
        gm->WinnerText = c.text;
        // Only a few frames, short enough to catch the pop midway: the result already counts as
        // shown and has its text, but not its full size.
        Seconds(0.05f);
        EXPECT_TRUE(hud->resultShown());
        EXPECT_EQ(hud->resultText->text, c.text);
        EXPECT_LT(Scale(hud->resultBanner), 0.9f);  // still growing
        Seconds(0.6f);
        EXPECT_FLOAT_EQ(Scale(hud->resultBanner), 1);
        EXPECT_FLOAT_EQ(Alpha(hud->resultBanner), 1);
        EXPECT_FALSE(hud->resultAnimator->isPlaying());

        // The next round starts: the result goes.
        gm->CurrentGamestatus = GameStatus::Start;
        // Lets the banner fade out completely, so the second case has to play the pop again from
        // hidden.
        Seconds(0.4f);
        EXPECT_FALSE(hud->resultShown());
        EXPECT_FLOAT_EQ(Alpha(hud->resultBanner), 0);
    }
}

TEST_F(MatchHudTest, TheOverlayDrawsTheFadeAndStopsPressesWhileDark) {
    // Fatal on failure, because the following lines dereference the fade.
    ASSERT_TRUE(hud->fade);
    EXPECT_EQ(hud->fade->FadeImage.Get(), &hud->fadeImage->gameObject());
    EXPECT_FLOAT_EQ(hud->fadeImage->color.w, 0);  // the opening fade-in is over
    ui::UiSystem& ui = ui::UiSystem::Of(scene);
    const Vec2 middle(270, 480);
    EXPECT_FALSE(ui.TakesPressAt(middle));

    hud->fade->EndingFade();
    Seconds(1.1f);
    // Checks that the overlay copies the colour of the scene's Fade, while the next line pins the
    // opacity it ends on.
    EXPECT_EQ(hud->fadeImage->color, hud->fade->drawColor());
    EXPECT_FLOAT_EQ(hud->fadeImage->color.w, 1);
    EXPECT_TRUE(ui.TakesPressAt(middle));

    // The second argument ends up as the overlay's opacity. No frame runs before the checks, so
    // the scene's Fade has no chance to write its own colour over this one.
    hud->SetFade({1, 1, 1, 1}, 0.25f);
    EXPECT_EQ(hud->fadeImage->color, Vec4(1, 1, 1, 0.25f));
    EXPECT_FALSE(ui.TakesPressAt(middle));
}

TEST_F(MatchHudTest, OnlyAFadeAtFullStrengthCoversTheWholeScreen) {
    // The renderer skips the scene while the UI covers it: every pixel, edges included.
    const ui::UiRect screen{Vec2(0.f), Vec2(540, 960)};
    ui::UiSystem& ui = ui::UiSystem::Of(scene);
    // 0.99 is the telling case: it looks almost solid, yet counting it as a cover would lose the
    // part of the scene that still shows through.
    for (float alpha : {1.f, 0.99f, 0.f}) {
        hud->SetFade({0, 0, 0, 1}, alpha);
        // A new list for each opacity, so that quads from the solid pass cannot make a later one
        // seem covered.
        ui::UiDrawList list;
        ui.BuildDrawList(list, screen.max);
        EXPECT_EQ(list.CoversOpaquely(screen), alpha == 1.f) << "alpha " << alpha;
    }
}

}  // namespace
}  // namespace pf
