/*
 * Scrolls a looping column of portraits and brings the main one to rest at height 0.
 * StartMatchingMain lays out the column and schedules Matched; Update moves the portraits at
 * matchingSpeed, which stays constant until Matched puts the main portrait into the column and
 * sets ismatched, and decays from then on. Stop hides the column and, after a proper landing,
 * calls onStopped half a second later. lastUpperObjectIndex has to name the highest portrait,
 * since both wrapping and Matched position against it.
 */
#include "ui/MatchingScreenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace pf {

namespace {
// Moves `from` towards `to` by at most `step`; lands exactly on `to`.
Vec2 MoveTowards(Vec2 from, Vec2 to, float step) {
    const Vec2 d = to - from;
    const float len = glm::length(d);
    // The second test keeps a near-zero length out of the division below.
    if (len <= step || len <= 1e-6f) return to;
    return from + d / len * step;
}

void SetLabels(GameObject& portrait, const std::string& name) {
    for (ui::Text* t : portrait.GetComponentsInChildren<ui::Text>(true))
        if (t->gameObject().name == "Name") t->text = name;
}
}  // namespace

void MatchingScreenManager::Awake() {
    if (!Instance) Instance = this;
}

void MatchingScreenManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

std::string MatchingScreenManager::RandomName() const {
    // The loader keeps at least one name.
    if (dummyNameString.empty()) return "";
    // Relies on Range leaving out its upper bound, as size() is one past the last index.
    return dummyNameString[size_t(Random::Range(0, int(dummyNameString.size())))];
}

std::string MatchingScreenManager::chosenName() const {
    if (const ui::RectTransform* m = mainOpponentImage.Get())
        for (ui::Text* t : m->gameObject().GetComponentsInChildren<ui::Text>(true))
            if (t->gameObject().name == "Name") return t->text;
    return "";
}

void MatchingScreenManager::StartMatchingMain() {
    // Drops a Matched or Stopped still pending from an earlier run, which would otherwise fire
    // into this one.
    CancelInvoke();
    ui::RectTransform* main = mainOpponentImage.Get();
    if (main) main->gameObject().SetActive(true);
    if (GameObject* other = OtherGroupOpponentImage.Get()) other->SetActive(false);
    ismatched = false;
    matchingSpeed = FirstRoundSpeed;
    mainImgSpeed = 0;
    isMatching = true;
    // With three portraits the loop below places them at 500, 1000 and 1500, so the last index is
    // the highest.
    lastUpperObjectIndex = int(imagesforMatching.size()) - 1;
    if (main) SetLabels(main->gameObject(), RandomName());
    for (size_t i = 0; i < imagesforMatching.size(); ++i)
        if (ui::RectTransform* p = imagesforMatching[i].Get()) {
            p->gameObject().SetActive(true);
            p->anchoredPosition = {0.f, kSpacing * float(i) + kSpacing};
            SetLabels(p->gameObject(), RandomName());
        }
    // Far enough out for FadeByDistance to give alpha 0; the main portrait stays there, unseen,
    // until Matched moves it.
    if (main) main->anchoredPosition = {0.f, 750.f};
    Invoke("Matched", matchingDelay, [this] { Matched(); });
    FadeByDistance();
}

void MatchingScreenManager::Matched() {
    mainImgSpeed = 800;
    ui::RectTransform* main = mainOpponentImage.Get();
    if (lastUpperObjectIndex < 0 || size_t(lastUpperObjectIndex) >= imagesforMatching.size() || !main) return;
    ui::RectTransform* top = imagesforMatching[size_t(lastUpperObjectIndex)].Get();
    if (!top) return;
    // The chosen one takes the top portrait's place; that one's name goes blank.
    SetLabels(top->gameObject(), "");
    main->anchoredPosition = top->anchoredPosition;
    ismatched = true;
}

void MatchingScreenManager::Update() {
    if (!isMatching) return;
    const float dt = Time::deltaTime;
    ui::RectTransform* main = mainOpponentImage.Get();
    if (ismatched) {
        // Takes a share off the speed each frame: at 60 frames per second and a matchingSpeedlerp
        // of 1 about 1.3 %, so 2500 needs about 1.4 s to fall below 800.
        matchingSpeed = Lerp(matchingSpeed, 0.f, Clamp01(matchingSpeedlerp * dt * 0.8f));
        if (main) main->anchoredPosition = MoveTowards(main->anchoredPosition, Vec2(0.f), matchingSpeed * dt);
    }
    for (size_t i = 0; i < imagesforMatching.size(); ++i) {
        ui::RectTransform* p = imagesforMatching[i].Get();
        if (!p) continue;
        // The target lies one unit below kWrapBelow. MoveTowards cannot overshoot, so even a long
        // frame ends at -101 and still triggers the wrap.
        p->anchoredPosition = MoveTowards(p->anchoredPosition, {0.f, -101.f}, matchingSpeed * dt);
        if (p->anchoredPosition.y < kWrapBelow && lastUpperObjectIndex >= 0 &&
            size_t(lastUpperObjectIndex) < imagesforMatching.size())
            if (ui::RectTransform* top = imagesforMatching[size_t(lastUpperObjectIndex)].Get()) {
                // With the top portrait at 900, this one goes to 1400 and becomes the new top.
                p->anchoredPosition = {0.f, top->anchoredPosition.y + kSpacing};
                lastUpperObjectIndex = int(i);
            }
    }
    FadeByDistance();
    if (matchingSpeed < 800) {
        mainImgSpeed = Lerp(mainImgSpeed, 0.f, Clamp01(dt));
        // The exact comparison works because MoveTowards returns the target itself on arrival. A
        // portrait that arrives early waits at 0 until the speed drops below 800.
        if (main && main->anchoredPosition.y == 0.f) {
            Stop(true);
            return;
        }
    }
    // Ends a run in which nothing landed, for instance without a main portrait; onStopped is not
    // called then.
    if (matchingSpeed < 0.1f) Stop(false);
}

void MatchingScreenManager::Stop(bool settle) {
    isMatching = false;
    // Has to come before the Invoke below, or it would cancel that call too.
    CancelInvoke();
    // The search is over: only the chosen one stays in the window.
    for (auto& p : imagesforMatching)
        if (ui::RectTransform* r = p.Get()) r->gameObject().SetActive(false);
    if (settle && onStopped)
        Invoke("Stopped", 0.5f, [this] {
            ismatched = false;
            if (onStopped) onStopped();
        });
}

void MatchingScreenManager::FadeByDistance() {
    // Alpha is 1 up to 120 units from the middle, 0.5 at 220 and 0 from 320 on. The CanvasGroup is
    // added the first time a portrait needs it.
    auto fade = [](ui::RectTransform* p) {
        if (!p) return;
        auto* g = p->gameObject().GetComponent<ui::CanvasGroup>();
        if (!g) g = p->gameObject().AddComponent<ui::CanvasGroup>();
        // Fully shown near the window's middle, gone before its edge.
        g->alpha = Clamp01(1.f - (std::abs(p->anchoredPosition.y) - 120.f) / 200.f);
    };
    for (auto& p : imagesforMatching) fade(p.Get());
    fade(mainOpponentImage.Get());
}

}  // namespace pf
