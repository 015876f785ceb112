#include "ui/HomeTutorialView.h"

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "home/GridManager.h"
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
    // Placed from the bottom-left corner each frame; the pivot is the fingertip.
    if (auto* rt = view->mergePointer->GetComponent<ui::RectTransform>()) {
        rt->Place(ui::kBottomLeft, {540, 900}, {140, 140});
        rt->pivot = {0.42f, 0.9f};
    }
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
    if (GameObject* h = mergePointer.Get(); h && t && t->PawnMergeObject) DragBetweenTwins(*h);
    // The shop adds its button to the home after this view is built.
    if (!shop)
        if (Transform* b = gameObject().transform().Find("ShopButton"))
            shop = b->gameObject().GetComponent<ui::Button>();
    if (ui::Button* b = shop.Get(); b && t && b->gameObject().activeSelf() != t->Shopicon)
        b->gameObject().SetActive(t->Shopicon);
    // The play button carries its own pointing hand: shown with it in phase 3.
    if (ui::Button* b = play.Get(); b && t) {
        GameObject& g = b->gameObject();
        if (g.activeSelf() != t->BattleButton) g.SetActive(t->BattleButton);
    }
}

void HomeTutorialView::DragBetweenTwins(GameObject& hand) {
    const GridManager* grid = GridManager::instance;
    Camera* cam = Camera::main();
    ui::Canvas* canvas = gameObject().GetComponentInParent<ui::Canvas>();
    auto* rt = hand.GetComponent<ui::RectTransform>();
    if (!grid || !cam || !canvas || !rt) return;
    // The first two pawns of one level, in board order.
    const auto board = grid->Board();
    const GameObject *from = nullptr, *to = nullptr;
    for (size_t i = 0; i < board.size() && !to; ++i)
        for (size_t j = i + 1; j < board.size() && !to; ++j)
            if (board[i].level == board[j].level && j < grid->PlayerObject.size() && grid->PlayerObject[i] &&
                grid->PlayerObject[j]) {
                from = grid->PlayerObject[i].Get();
                to = grid->PlayerObject[j].Get();
            }
    if (!to) return;  // no pair yet (the bought pawn is on its way): the hand stays put
    const Vec3 a = cam->WorldToScreenPoint(from->transform().position());
    const Vec3 b = cam->WorldToScreenPoint(to->transform().position());
    if (a.z <= 0 || b.z <= 0) return;
    const Vec2 screen = ui::UiSystem::ScreenSize();
    const float k = canvas->ScaleFactor(screen);
    const Vec2 corner = ui::UiSystem::Of(scene()).SafeAreaPixels(screen).min;
    // Press on the one, carry it over, rest on the other, start again.
    mergeTime_ = std::fmod(mergeTime_ + Time::deltaTime, kMergeCycle);
    const float carry = glm::smoothstep(0.2f, 0.75f, mergeTime_ / kMergeCycle);
    rt->anchoredPosition = (glm::mix(Vec2(a.x, a.y), Vec2(b.x, b.y), carry) - corner) / k;
}

}  // namespace pf
