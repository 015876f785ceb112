/*
 * Builds the tutorial's canvas in one go and then copies TutorialManager's state onto it every
 * frame. Build hands the widgets to the view as references, and LateUpdate checks each one before
 * using it. The buttons look up the manager when pressed, so they do nothing if it is gone by
 * then.
 */
#include "ui/TutorialView.h"

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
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
    // Starts hidden; LateUpdate shows it when the manager's Okbtn turns true.
    ok->gameObject().SetActive(false);
    view->ok = ok;
    ui::Button* skip = kit::Button(root, "Skip", "SKIP", kit::kGrey, [] {
        if (TutorialManager* m = TutorialManager::Instance) m->OnSkip();
    });
    kit::Place(skip->gameObject(), ui::kTopRight, {-40, -60}, {260, 110});
    view->skip = skip;
    ui::Text* hand = kit::Icon(root, "HandObj", icons::kHand, 130, kit::kWhite);
    // Placed from the canvas's bottom-left corner each frame; the pivot is the fingertip.
    kit::Place(hand->gameObject(), ui::kBottomLeft, {540, 500}, {150, 150}).pivot = {0.42f, 0.9f};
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
    if (GameObject* h = hand.Get(); h && m->HandObj) FollowPiece(*h);
}

void TutorialView::FollowPiece(GameObject& hand) {
    // LateUpdate has already checked Instance, so it is dereferenced here without a test.
    const TutorialManager& m = *TutorialManager::Instance;
    Camera* cam = m.cam.Get();
    const TutorialPC* piece = m.PlayerObj.Get();
    ui::Canvas* canvas = gameObject().GetComponent<ui::Canvas>();
    auto* rt = hand.GetComponent<ui::RectTransform>();
    if (!cam || !piece || !canvas || !rt) return;
    const Vec3 at = piece->transform().position();
    const Vec3 s = cam->WorldToScreenPoint(at);
    if (s.z <= 0) return;  // behind the camera: leave the hand where it was
    const Vec2 screen = ui::UiSystem::ScreenSize();
    const float k = canvas->ScaleFactor(screen);
    // The hand is anchored to the bottom left, so its pixel position is taken from the safe area's
    // corner and divided by the canvas scale: 500 pixels from the corner at scale 2 is 250 units.
    const Vec2 corner = ui::UiSystem::Of(scene()).SafeAreaPixels(screen).min;
    // Away from the piece the step is about, as the screen shows it: the way to pull.
    Vec2 away{0.f, -1.f};
    if (const GameObject* e = m.EnemyObj1.Get(); e && e->activeInHierarchy()) {
        const Vec3 t = cam->WorldToScreenPoint(e->transform().position());
        // With the other piece missing, inactive or within a pixel on screen, the pull stays
        // straight down; normalising a zero vector would give no usable direction.
        const Vec2 d{s.x - t.x, s.y - t.y};
        if (glm::length(d) > 1.f) away = glm::normalize(d);
    }
    // Press (a short rest on the piece), pull back, hold, start again.
    handTime_ = std::fmod(handTime_ + Time::deltaTime, kHandCycle);
    const float phase = handTime_ / kHandCycle;
    // In a 1.6 s cycle the hand rests until 0.32 s, is 75 units out at 0.72 s, reaches 150 at 1.12
    // s and holds there until the cycle wraps.
    const float pull = glm::smoothstep(0.2f, 0.7f, phase) * kHandPull;
    rt->anchoredPosition = (Vec2{s.x, s.y} - corner) / k + away * pull;
}

}  // namespace pf
