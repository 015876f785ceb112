/*
 * Builds the bonus screen hidden, then mirrors the bonus manager's label, coins and button flags
 * into it in LateUpdate. The view keeps no course state of its own: presses go to the manager, and
 * their effect returns through its flags. The component lives on a separate object from the canvas
 * it shows and hides, so switching the screen off leaves the component's own object active.
 */
#include "ui/BonusView.h"

#include "bonus/BonusMapManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "match/Globals.h"
#include "ui/UiKit.h"

namespace pf {

namespace {
// There is no default case, so a compiler can warn when a new label lacks its text; the final
// return covers values outside the enumeration.
const char* LabelText(BonusMapManager::Label l) {
    switch (l) {
        case BonusMapManager::Label::NewCourse:
            return "BONUS LEVEL";
        case BonusMapManager::Label::SecondChance:
            return "SECOND CHANCE";
        case BonusMapManager::Label::Won:
            return "BONUS WON!";
        case BonusMapManager::Label::Lost:
            return "MISSED!";
    }
    return "";
}
}  // namespace

BonusView* BonusView::Build(Scene& scene) {
    ui::Canvas* canvas = ui::Widgets::CreateCanvas(scene, "GamePlayScreenBonus", 30);
    GameObject& root = canvas->gameObject();
    auto* view = scene.Create("BonusView")->AddComponent<BonusView>();
    view->root = &root;
    view->label = kit::Label(root, "BonusLevelLabelObject", "", 90, kit::kGold);
    kit::Place(view->label->gameObject(), ui::kTopCenter, {0, -220}, {980, 140});
    view->coins = kit::Label(root, "CollectedCoinText", "", 80);
    kit::Place(view->coins->gameObject(), ui::kTopCenter, {0, -360}, {700, 110});
    auto button = [&](const char* name, const char* text, Vec4 color, Vec2 at,
                      void (BonusMapManager::*answer)()) {
        // The handler outlives Build, so it copies the member pointer instead of referring to the
        // helper's parameter. The manager is looked up at the press, and without one the press
        // does nothing.
        ui::Button* b = kit::Button(root, name, text, color, [answer] {
            if (BonusMapManager* m = BonusMapManager::Instance) (m->*answer)();
        });
        kit::Place(b->gameObject(), ui::kBottomCenter, at, {560, 170});
        b->gameObject().SetActive(false);
        return b;
    };
    // Shares its place with the try-again button, and LateUpdate does not choose between them, so
    // the manager must not raise both flags together.
    view->doubleCoins = button("DoubleCoinObject", "DOUBLE COINS", kit::kOrange, {0, 560},
                               &BonusMapManager::ShowRewardForDoubleRequest);
    view->tryAgain = button("TryAgainObject", "TRY AGAIN", kit::kOrange, {0, 560},
                            &BonusMapManager::ShowRewardForAnotherChanceRequest);
    view->continueButton =
        button("continueNoDoublebtn", "CONTINUE", kit::kGreen, {0, 360}, &BonusMapManager::OnPressedContinue);
    // Gives the same answer as CONTINUE; only the caption and colour differ. Both occupy one spot,
    // which LateUpdate gives to CONTINUE when both flags are set.
    view->nextTime =
        button("NextTimeObject", "NO THANKS", kit::kGrey, {0, 360}, &BonusMapManager::OnPressedContinue);
    root.SetActive(false);
    return view;
}

void BonusView::LateUpdate() {
    const BonusMapManager* m = BonusMapManager::Instance;
    auto show = [](GameObject* g, bool on) {
        // Calls SetActive only on a change, so a steady screen is not switched again each frame.
        if (g && g->activeSelf() != on) g->SetActive(on);
    };
    // Must run before the return below, or the screen would stay up after the course ends.
    show(root.Get(), m && Globals.isBonusLevel);
    if (!m || !Globals.isBonusLevel) return;
    if (ui::Text* t = label.Get()) t->text = LabelText(m->label);
    // The manager's own text wins when it has one; otherwise 12 collected coins show as "+12".
    if (ui::Text* t = coins.Get())
        t->text =
            m->CollectedCoinText.empty() ? "+" + std::to_string(m->collectedCoins) : m->CollectedCoinText;
    // Once the coins are collected the four buttons hide together, whatever their flags say, so no
    // second answer can be pressed.
    const bool leaving = m->isCollected;
    show(doubleCoins ? &doubleCoins->gameObject() : nullptr, m->DoubleCoinShown && !leaving);
    show(tryAgain ? &tryAgain->gameObject() : nullptr, m->TryAgainShown && !leaving);
    show(continueButton ? &continueButton->gameObject() : nullptr, m->ContinueShown && !leaving);
    show(nextTime ? &nextTime->gameObject() : nullptr, m->NextTimeShown && !m->ContinueShown && !leaving);
}

}  // namespace pf
