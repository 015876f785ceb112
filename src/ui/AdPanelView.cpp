/*
 * Builds the ad widgets once, all hidden, and from then on copies the ad manager's state into them
 * in LateUpdate. Data flows one way, from the manager's panel() and bannerShown() to the widgets;
 * the close button is the one path back, through ClosePanel. The component sits on the canvas
 * root, which this code leaves active while it switches the banner and the cover on and off
 * beneath it.
 */
#include "ui/AdPanelView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "services/AdsManager.h"
#include "ui/Icons.h"
#include "ui/UiKit.h"

namespace pf {

using ui::Widgets;

AdPanelView* AdPanelView::Create(Scene& scene) {
    ui::Canvas* canvas = Widgets::CreateCanvas(scene, "AdCanvas", kSortOrder);
    GameObject& root = canvas->gameObject();
    AdPanelView* v = root.AddComponent<AdPanelView>();

    // The banner: a strip along the bottom that takes no presses.
    ui::Image* strip = Widgets::AddImage(root, "Banner", {0.96f, 0.96f, 0.9f, 0.96f});
    strip->raycastTarget = false;
    strip->gameObject().GetComponent<ui::RectTransform>()->Place(ui::kBottomCenter, {0, 30}, {1080, 60});
    ui::Text* ad = kit::Label(strip->gameObject(), "BannerText", "AD  \xc2\xb7  Play more, win more", 32,
                              kit::kInk, kit::kWhite);
    ad->gameObject().GetComponent<ui::RectTransform>()->Stretch();
    strip->gameObject().SetActive(false);
    v->banner = &strip->gameObject();

    // The video: a dark cover over everything, the countdown and the close button. Fully
    // opaque, as a video is: the renderer then skips the scene beneath while it shows.
    ui::Image* cover = Widgets::AddImage(root, "VideoPanel", {0.02f, 0.02f, 0.06f, 1.f});
    cover->gameObject().GetComponent<ui::RectTransform>()->Stretch(-600, -600, -600, -600);
    // The video widgets below are created under the cover, so switching this one object shows or
    // hides them together.
    GameObject& c = cover->gameObject();
    ui::Text* icon = kit::Icon(c, "VideoIcon", icons::kVideo, 220, kit::kPurple);
    kit::Place(icon->gameObject(), ui::kMiddleCenter, {0, 260}, {300, 260});
    v->title = kit::Label(c, "VideoTitle", "VIDEO", 70);
    kit::Place(v->title->gameObject(), ui::kMiddleCenter, {0, 60}, {900, 100});
    v->countdown = kit::Label(c, "VideoCountdown", "", 60, kit::kGold);
    kit::Place(v->countdown->gameObject(), ui::kMiddleCenter, {0, -60}, {900, 90});
    ui::Image* track = Widgets::AddImage(c, "VideoTrack", {1, 1, 1, 0.18f}, 14);
    kit::Place(track->gameObject(), ui::kMiddleCenter, {0, -170}, {700, 28});
    track->raycastTarget = false;
    ui::Image* bar = Widgets::AddImage(track->gameObject(), "VideoProgress", kit::kGold, 14);
    bar->gameObject().GetComponent<ui::RectTransform>()->Stretch();
    // The bar keeps its full rectangle over the track; progress changes only fillAmount, the part
    // that is drawn.
    bar->fillMethod = ui::FillMethod::Horizontal;
    bar->fillAmount = 0;
    bar->raycastTarget = false;
    v->progress = bar;
    // The manager is looked up at the press, not captured here, so the button holds no pointer
    // that could outlive it.
    v->closeButton = kit::RoundButton(c, "AdClose", icons::kClose, kit::kGrey, [] {
        if (AdsManager* m = AdsManager::Instance) m->ClosePanel();
    });
    kit::Place(v->closeButton->gameObject(), ui::kTopRight, {-110, -110}, {130, 130});
    v->closeButton->gameObject().SetActive(false);
    c.SetActive(false);
    v->panel = &c;
    return v;
}

void AdPanelView::Awake() {
    Instance = this;
}

void AdPanelView::OnDestroy() {
    // If a newer view's Awake has already taken Instance, destroying the older view must not clear
    // it.
    if (Instance == this) Instance = nullptr;
}

// Uses the state cached by the last LateUpdate, so it is false until the panel has been mirrored
// once. activeInHierarchy also requires the cover above the button to be active.
bool AdPanelView::closable() const {
    const ui::Button* b = closeButton.Get();
    return shown_ && b && b->gameObject().activeInHierarchy();
}

void AdPanelView::LateUpdate() {
    AdsManager* m = AdsManager::Instance;
    const AdPanel p = m ? m->panel() : AdPanel{};
    // Cached before the early returns, so panelShown() and secondsLeft() stay current even when
    // the cover object is gone.
    shown_ = p.shown;
    secondsLeft_ = p.secondsLeft;
    // The banner gives way to the video: it shows only while the panel is hidden.
    if (GameObject* b = banner.Get()) b->SetActive(m && m->bannerShown() && !p.shown);
    GameObject* cover = panel.Get();
    if (!cover) return;
    cover->SetActive(p.shown);
    if (!p.shown) return;
    if (ui::Text* t = title.Get()) t->text = p.interstitial ? "ADVERTISEMENT" : "REWARDED VIDEO";
    // Rounded up so that the count reaches 0 only when the time has run out: 4.2 shows 5 and 0.3
    // still shows 1.
    const int left = int(std::ceil(p.secondsLeft));
    // Waiting outranks the countdown, whatever time is left. Otherwise a rewarded video with 2.4
    // seconds left reads "Reward in 3", and at 0 the text changes to the result.
    if (ui::Text* t = countdown.Get())
        t->text = p.waiting  ? "Checking the reward..."
                  : left > 0 ? (p.interstitial ? "Ends in " : "Reward in ") + std::to_string(left)
                             : (p.interstitial ? "Ended" : "Reward earned!");
    if (ui::Image* bar = progress.Get()) {
        // Elapsed share of the length: 7.5 seconds left of 30 gives 1 - 0.25 = 0.75. A zero length
        // would divide by zero, so it counts as complete.
        bar->fillAmount = p.length > 0 ? std::clamp(1.f - p.secondsLeft / p.length, 0.f, 1.f) : 1.f;
    }
    if (ui::Button* b = closeButton.Get()) b->gameObject().SetActive(p.closable);
}

}  // namespace pf
