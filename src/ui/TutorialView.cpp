#include "ui/TutorialView.h"

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "tutorial/TutorialManager.h"
#include "ui/Icons.h"
#include "ui/UiKit.h"

namespace pf {

TutorialView* TutorialView::Build(Scene& scene) {
    ui::Canvas* canvas = ui::Widgets::CreateCanvas(scene, "TutorialScreen", 20);
    GameObject& root = canvas->gameObject();
    auto* view = root.AddComponent<TutorialView>();
    ui::Text* line = kit::Label(root, "TutorialText", "", 64);
    kit::Place(line->gameObject(), ui::kTopCenter, {0, -260}, {980, 220});
    view->text = line;
    ui::Button* ok = kit::Button(root, "Okbtn", "OK", kit::kGreen, [] {
        if (TutorialManager* m = TutorialManager::Instance) m->LoadGameLevel();
    });
    kit::Place(ok->gameObject(), ui::kBottomCenter, {0, 360}, {520, 180});
    ok->gameObject().SetActive(false);
    view->ok = ok;
    ui::Button* skip = kit::Button(root, "Skip", "SKIP", kit::kGrey, [] {
        if (TutorialManager* m = TutorialManager::Instance) m->OnSkip();
    });
    kit::Place(skip->gameObject(), ui::kTopRight, {-40, -60}, {260, 110});
    view->skip = skip;
    ui::Text* hand = kit::Icon(root, "HandObj", icons::kHand, 130, kit::kWhite);
    kit::Place(hand->gameObject(), ui::kMiddleCenter, {60, -420}, {150, 150});
    hand->raycastTarget = false;
    view->hand = &hand->gameObject();
    return view;
}

void TutorialView::LateUpdate() {
    const TutorialManager* m = TutorialManager::Instance;
    if (!m) return;
    if (ui::Text* t = text.Get()) t->text = m->TutorialText;
    if (ui::Button* b = ok.Get(); b && b->gameObject().activeSelf() != m->Okbtn)
        b->gameObject().SetActive(m->Okbtn);
    if (GameObject* h = hand.Get(); h && h->activeSelf() != m->HandObj) h->SetActive(m->HandObj);
}

}  // namespace pf
