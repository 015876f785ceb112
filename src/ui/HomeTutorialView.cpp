#include "ui/HomeTutorialView.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tutorial/HomeMergeTutorial.h"
#include "ui/Icons.h"
#include "ui/UIManager.h"
#include "ui/UiKit.h"

namespace pf {

HomeTutorialView* HomeTutorialView::Build(GameObject& home, UIManager& ui) {
    auto* view = home.AddComponent<HomeTutorialView>();
    // The dim lets every press through: the hidden buttons are what keep the phase's one way.
    ui::Image* dim = kit::Panel(home, "TutorialCanvas", {0, 0, 0, 0.35f}, 0);
    // Past every edge and without a drop shadow: one colour over the whole screen, which
    // the painter draws with its cheapest program instead of two soft full-screen shapes.
    auto* dimRect = dim->gameObject().GetComponent<ui::RectTransform>();
    dimRect->ignoreSafeArea = true;
    dimRect->Stretch(-8, -8, -8, -8);
    dim->shadowColor.w = 0;
    dim->raycastTarget = false;
    // Over the board, under the screen's controls: the one to use stays bright.
    dim->transform().SetSiblingIndex(0);
    dim->gameObject().SetActive(false);
    view->overlay = &dim->gameObject();
    auto pointer = [&](const char* name, Vec2 at) {
        ui::Text* hand = kit::Icon(home, name, icons::kHand, 120, kit::kWhite);
        kit::Place(hand->gameObject(), ui::kBottomCenter, at, {140, 140});
        hand->raycastTarget = false;
        hand->gameObject().SetActive(false);
        return &hand->gameObject();
    };
    view->pawnPointer = pointer("PawnButtonObject", {-150, 300});
    view->mergePointer = pointer("PawnMergeObject", {0, 900});
    view->play = ui.playButton;
    return view;
}

void HomeTutorialView::LateUpdate() {
    const HomeMergeTutorial* t = HomeMergeTutorial::Instance;
    auto show = [](Ref<GameObject>& g, bool on) {
        if (GameObject* o = g.Get(); o && o->activeSelf() != on) o->SetActive(on);
    };
    show(overlay, t && t->TutorialCanvas);
    show(pawnPointer, t && t->PawnButtonObject);
    show(mergePointer, t && t->PawnMergeObject);
    // The play button carries its own pointing hand: shown with it in phase 3.
    if (ui::Button* b = play.Get(); b && t) {
        GameObject& g = b->gameObject();
        if (g.activeSelf() != t->BattleButton) g.SetActive(t->BattleButton);
    }
}

}  // namespace pf
