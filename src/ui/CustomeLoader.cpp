/*
 * Builds the loading screen in code and drives it from a load's progress. Create lays out the
 * canvas and keeps references to the bar and the percentage text. Once loadScene is set, Begin
 * picks the scene and passes a callback that feeds SetProgress. Full progress sets a flag, after
 * which LateUpdate fades the whole canvas through its CanvasGroup and destroys it.
 */
#include "ui/CustomeLoader.h"

#include <algorithm>
#include <cmath>

#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "ui/Icons.h"
#include "ui/UiKit.h"

namespace pf {

namespace {
constexpr int kGameScene = 1;
constexpr int kTutorialScene = 2;
}  // namespace

CustomeLoader* CustomeLoader::Create(Scene& scene) {
    icons::Register();
    ui::Canvas* c = ui::Widgets::CreateCanvas(scene, "Loader", kSortOrder);
    GameObject& root = c->gameObject();
    root.dontDestroyOnLoad = true;
    auto* loader = root.AddComponent<CustomeLoader>();
    root.AddComponent<ui::CanvasGroup>();

    ui::Image* bg = ui::Widgets::AddImage(root, "Background", {0.2f, 0.45f, 0.85f, 1});
    auto* rt = bg->gameObject().GetComponent<ui::RectTransform>();
    // Covers the area outside the safe area too, and reaches 8 units past each edge so no border
    // shows.
    rt->ignoreSafeArea = true;
    rt->Stretch(-8, -8, -8, -8);
    bg->gradientBottom = Vec4(0.1f, 0.22f, 0.55f, 1);

    ui::Text* crown = kit::Icon(root, "Emblem", icons::kTrophy, 260, kit::kGold);
    kit::Place(crown->gameObject(), ui::kMiddleCenter, {0, 380}, {360, 320});
    ui::Text* title = kit::Label(root, "Title", "PAWNFALL", 180, kit::kWhite, {0.06f, 0.12f, 0.36f, 1});
    kit::Place(title->gameObject(), ui::kMiddleCenter, {0, 120}, {1000, 220});
    ui::Text* tag = kit::Label(root, "Tagline", "Flick. Knock. Conquer.", 58, {1, 1, 1, 0.9f});
    kit::Place(tag->gameObject(), ui::kMiddleCenter, {0, -10}, {900, 80});

    ui::Image* back = kit::Panel(root, "Bar", {0.05f, 0.1f, 0.3f, 0.85f}, 40);
    kit::Place(back->gameObject(), ui::kBottomCenter, {0, 300}, {760, 80});
    back->borderWidth = 6;
    back->borderColor = {1, 1, 1, 0.85f};
    ui::Image* fill = ui::Widgets::AddImage(back->gameObject(), "LoadingSlider", kit::kGold, 30);
    fill->gameObject().GetComponent<ui::RectTransform>()->Stretch(10, 10, 10, 10);
    fill->gradientBottom = kit::kGoldDeep;
    fill->fillMethod = ui::FillMethod::Horizontal;
    fill->fillAmount = 0;
    fill->raycastTarget = false;
    loader->LoadingSlider = fill;
    ui::Text* pct = kit::Label(root, "Loading", "Loading... 0%", 50);
    kit::Place(pct->gameObject(), ui::kBottomCenter, {0, 200}, {760, 70});
    loader->percentText = pct;
    return loader;
}

void CustomeLoader::Begin() {
    const int next = save::TComplete.Get() == 1 ? kGameScene : kTutorialScene;
    // The callback holds this, so the loader has to outlive the load; dontDestroyOnLoad in Create
    // sees to that. With loadScene unset nothing is requested and the screen stays up.
    if (loadScene) loadScene(next, [this](float p) { SetProgress(p); });
}

void CustomeLoader::SetProgress(float p) {
    progress = std::clamp(p, 0.f, 1.f);
    if (ui::Image* img = LoadingSlider.Get()) img->fillAmount = progress;
    // The text rounds, so 0.996 already reads 100% while the fade still waits for a full 1.
    if (ui::Text* t = percentText.Get())
        t->text = "Loading... " + std::to_string(int(std::lround(progress * 100))) + "%";
    // Once set it stays set: a lower value reported later moves the bar back but does not stop the
    // fade.
    if (progress >= 1) done_ = true;
}

void CustomeLoader::LateUpdate() {
    if (!done_) return;
    // Loaded: a short fade, then the loader goes.
    fadeLeft_ -= Time::unscaledDeltaTime;
    // The divisor matches the starting value of fadeLeft_, so opacity begins at 1; with 0.15 s
    // left it is 0.5.
    if (auto* g = gameObject().GetComponent<ui::CanvasGroup>()) g->alpha = std::max(fadeLeft_ / 0.3f, 0.f);
    if (fadeLeft_ <= 0) scene().Destroy(&gameObject());
}

}  // namespace pf
