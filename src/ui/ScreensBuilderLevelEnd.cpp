// The level-end screen, for a won level and a lost one: its title, the level and its
// round markers, the coins the level brought, the rank badge, and the level-end buttons
// that UIManager's sequences show and hide (all in two slots: the offer above, the way on
// below).

#include "economy/ScoreManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AnimatorPresets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "ui/Icons.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"
#include "ui/ScreensBuilder.h"
#include "ui/UIManager.h"
#include "ui/UiKit.h"

namespace pf::build {

using ui::Widgets;

namespace {

// Looked up at each press instead of being captured when the screen is built. It can be null, so
// every handler below tests it.
ScreenManager* Sm() {
    return ScreenManager::Instance;
}

// Makes one level-end button, hidden, and returns its object so that UIManager can show it. `y` is
// measured from the card's bottom edge, and a null `glyph` selects the plain button without an
// icon.
GameObject* Slot(GameObject& card, const std::string& name, const char* glyph, const std::string& label,
                 Vec4 color, float y, Vec2 size, std::function<void()> onClick) {
    // Only the chosen arm of the conditional runs, so `onClick` is moved from once.
    ui::Button* b = glyph ? kit::IconButton(card, name, glyph, label, color, std::move(onClick))
                          : kit::Button(card, name, label, color, std::move(onClick));
    kit::Place(b->gameObject(), ui::kBottomCenter, {0, y}, size);
    b->gameObject().SetActive(false);
    return &b->gameObject();
}

}  // namespace

void LevelEnd(Screens& s, const ScreensContent&) {
    GameObject& screen = s.stack->AddScreen(ScreenManager::kGameOver, false);
    UIManager& ui = *s.ui;
    ScoreManager* score = ui.scoremanager.Get();

    // AddScreen gives a dim to popups only, and this is a plain screen, so it brings its own. The
    // dim is linked separately from the card and can be switched without it.
    ui::Image* dim = Widgets::AddImage(screen, "Dim", {0.02f, 0.03f, 0.12f, 0.5f});
    dim->gameObject().GetComponent<ui::RectTransform>()->Stretch(-600, -600, -600, -600);
    ui.BG1 = &dim->gameObject();

    ui::Image* card = kit::Card(screen, "LEVEL END", {900, 1180}, kit::kOrange);
    GameObject& c = card->gameObject();
    kit::Place(c, ui::kMiddleCenter, {0, -40}, {900, 1180});
    ui.GameOverOld = &c;
    // The title says how the level ended; ScreenManager sets it with the screen.
    s.screens->levelEndTitle = c.GetComponentInChildren<ui::Text>(true);
    // Without a child named "Ribbon" the link simply stays unset.
    if (Transform* ribbon = c.transform().Find("Ribbon"))
        s.screens->levelEndRibbon = ribbon->gameObject().GetComponent<ui::Image>();

    // Must come after the title lookup above, which takes the first Text it finds under the card.
    ui::Text* level = kit::Label(c, "LevelText", "Level 1", 72, kit::kInk, kit::kWhite);
    kit::Place(level->gameObject(), ui::kTopCenter, {0, -130}, {600, 90});
    ui.LevelTextGOG4 = level;
    ui::RectTransform* strip = Widgets::AddWidget(c, "LevelEndStrip");
    kit::Place(strip->gameObject(), ui::kTopCenter, {0, -230}, {700, 100});
    // At 640 wide, up to six markers keep the full cell of 104, and eight get 80 each.
    MarkerStrip(strip->gameObject(), {0, 0}, 640, ui.LevelIndexobjGOG4, ui.LevelIndexImgGOG4);
    ui.UIGameOverLevelG4 = &strip->gameObject();

    // A won level's trophy and its new rank badge.
    ui::RectTransform* win = Widgets::AddWidget(c, "WinDecor");
    kit::Place(win->gameObject(), ui::kTopCenter, {0, -320}, {760, 260});
    ui::Text* trophy = kit::Icon(win->gameObject(), "Trophy", icons::kTrophy, 200, kit::kGold);
    kit::Place(trophy->gameObject(), ui::kMiddleCenter, {-150, 0}, {240, 240});
    ui::RectTransform* badge = Widgets::AddWidget(win->gameObject(), "RankBadge");
    kit::Place(badge->gameObject(), ui::kMiddleCenter, {160, 0}, {190, 220});
    ui.rewardImage = &badge->gameObject();
    // Trophy and badge hang under one object, so a single switch shows or hides both.
    ui.unnecessaryInGO67 = &win->gameObject();
    win->gameObject().SetActive(false);
    ui::Text* lost = kit::Icon(c, "LostIcon", icons::kFlag, 170, kit::kGrey);
    // Centred 450 below the card's top (340 + 110), as the win group is (320 + 130). The two take
    // the same spot, so they must not show together.
    kit::Place(lost->gameObject(), ui::kTopCenter, {0, -340}, {240, 220});
    lost->gameObject().SetActive(false);
    s.screens->lostIcon = &lost->gameObject();

    // The coins the level brought, "+ N".
    ui::Image* coins = kit::Panel(c, "CoinUpDown", kit::kPanel, 50);
    kit::Place(coins->gameObject(), ui::kTopCenter, {0, -610}, {520, 120});
    ui::Text* reward = kit::CoinAmount(coins->gameObject(), "Reward", {0, 0}, {420, 100}, 76);
    reward->text = "+ 0";
    auto* updown = coins->gameObject().AddComponent<ui::Animator>();
    updown->AddState("Single");
    // Entering this state sets the amount to 1.25 times its size and settles it back to 1 over
    // 0.5.
    updown->AddState("Double").Scale(Vec3(1.25f), Vec3(1.f), 0.5f, Ease::OutBack);
    // "Single" is both a state and the bool parameter that drives the pair: false leads to Double
    // and true leads back.
    updown->AddTransition("Single", "Double", ui::AnimCondition::IfFalse("Single"));
    updown->AddTransition("Double", "Single", ui::AnimCondition::IfTrue("Single"));
    s.screens->CoinUpDown = updown;
    ui::Text* next = kit::Label(c, "NextMatch67", "Next level unlocked!", 44, kit::kInk, kit::kWhite);
    kit::Place(next->gameObject(), ui::kTopCenter, {0, -745}, {700, 60});
    ui.NextMatch67 = &next->gameObject();
    // ScoreManager gets the same animator that ScreenManager already holds, so both drive one
    // parameter.
    if (score) {
        score->coinRewardText = reward;
        score->CoinUpDown = updown;
    }

    // The offer slot (a video) and the way-on slot under it.
    const Vec2 big{640, 170}, small{520, 130};
    // DoubleCoin, SkipLevel and ReviveLevel all sit at 230 with the same size, so no two of them
    // can be shown at once.
    ui.DoubleCoin = Slot(c, "DoubleCoin", icons::kVideo, "DOUBLE x2", kit::kPurple, 230, big, [] {
        if (auto* m = Sm()) m->OnPressedClaimeDoubleRewardRequest();
    });
    ui.SkipLevel = Slot(c, "SkipLevel", icons::kVideo, "SKIP LEVEL", kit::kPurple, 230, big, [] {
        if (auto* m = Sm()) m->OnPressedSkipLevelRequest();
    });
    ui.ReviveLevel = Slot(c, "ReviveLevel", icons::kVideo, "REVIVE", kit::kPurple, 230, big, [] {
        if (auto* m = Sm()) m->OnPressedReviveLevelRequest();
    });
    // The offer below covers 230 to 400, so 410 lets this one stand above it with a gap of 10.
    ui.MoveBackLevel = Slot(c, "MoveBackLevel", icons::kVideo, "MOVE BACK", kit::kBlue, 410, big, [] {
        if (auto* m = Sm()) m->OnPressedMoveBackRequest();
    });
    // A large button at 160 reaches up to 330, into the offer slot that starts at 230, so it suits
    // a card with no offer showing.
    ui.continueNoDoublebtn =
        Slot(c, "continueNoDoublebtn", icons::kCheck, "CONTINUE", kit::kGreen, 160, big, [] {
            if (auto* m = Sm()) m->OnPressedClaimeReward();
        });
    // The small version covers 60 to 190 and stays clear of the offer at 230. It makes the same
    // call as the large CONTINUE.
    ui.continueButtonG4 = Slot(c, "continueButtonG4", nullptr, "No thanks", kit::kGrey, 60, small, [] {
        if (auto* m = Sm()) m->OnPressedClaimeReward();
    });
    // This button, TryAgain and continueNoRevivebtn all call OnPressedQuit. They are separate
    // objects so that each can be shown on its own, with its own look and place.
    ui.continueNoSkipbtn =
        Slot(c, "continueNoSkipbtn", icons::kRetry, "TRY AGAIN", kit::kOrange, 160, big, [] {
            if (auto* m = Sm()) m->OnPressedQuit();
        });
    ui.TryAgain = Slot(c, "TryAgain", nullptr, "No thanks", kit::kGrey, 60, small, [] {
        if (auto* m = Sm()) m->OnPressedQuit();
    });
    ui.continueNoRevivebtn = Slot(c, "continueNoRevivebtn", nullptr, "No thanks", kit::kGrey, 60, small, [] {
        if (auto* m = Sm()) m->OnPressedQuit();
    });
    ui.NextButtonG4 = Slot(c, "NextButtonG4", icons::kForward, "NEXT", kit::kGreen, 160, big, [] {
        if (auto* m = Sm()) m->OnPressedClaimeReward();
    });
}

}  // namespace pf::build
