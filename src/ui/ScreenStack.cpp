/*
 * Keeps full-screen roots by name and switches them on and off. Open and Close look up an entry
 * and pass it to Show or Hide; a popup opened while another shows goes to `waiting_`, and closing
 * a popup brings up the next one from there. An entry's `shown` flag changes at once, while its
 * object may stay active until a delayed call turns it off. AddScreen must come first, as Open and
 * Close ignore unknown names.
 */
#include "ui/ScreenStack.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AnimatorPresets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "match/MatchEvents.h"

namespace pf {

ScreenStack* ScreenStack::Create(Scene& scene, int sortOrder) {
    ui::Canvas* c = ui::Widgets::CreateCanvas(scene, "Screens", sortOrder);
    auto* stack = c->gameObject().AddComponent<ScreenStack>();
    stack->canvas = c;
    return stack;
}

GameObject& ScreenStack::AddScreen(const std::string& name, bool modal) {
    ui::RectTransform* rt = ui::Widgets::AddWidget(canvas->gameObject(), name);
    rt->Stretch();
    GameObject& g = rt->gameObject();
    auto* group = g.AddComponent<ui::CanvasGroup>();
    group->interactable = false;
    group->blocksRaycasts = false;
    if (modal) {
        // The dim reaches past the screen's edges and takes every press under the popup.
        ui::Image* dim = ui::Widgets::AddImage(g, "Dim", {0.02f, 0.03f, 0.1f, 0.55f});
        auto* d = dim->gameObject().GetComponent<ui::RectTransform>();
        d->Stretch(-600, -600, -600, -600);
    } else {
        // Screens go below every popup.
        rt->transform().SetSiblingIndex(screens_);
        // The count is also the next screen's sibling index: after two screens it is 2, which puts
        // a third below popups added earlier.
        ++screens_;
    }
    auto* anim = g.AddComponent<ui::Animator>();
    ui::ShowHideOptions o;
    o.style = modal ? ui::ShowStyle::Pop : ui::ShowStyle::Fade;
    o.showTime = modal ? 0.3f : 0.25f;
    o.hideTime = 0.2f;
    o.popFrom = 0.85f;
    ui::AnimatorPresets::ShowHide(*anim, "ON", "OFF", o);
    g.SetActive(false);
    // Growing the vector can move its entries, so an Entry pointer must not be held across
    // AddScreen.
    entries_.push_back({name, &g, anim, modal, false});
    return g;
}

ScreenStack::Entry* ScreenStack::Find(const std::string& name) {
    for (Entry& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

const ScreenStack::Entry* ScreenStack::Find(const std::string& name) const {
    for (const Entry& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

GameObject* ScreenStack::Root(const std::string& name) const {
    const Entry* e = Find(name);
    return e ? e->root.Get() : nullptr;
}

bool ScreenStack::IsShown(const std::string& name) const {
    const Entry* e = Find(name);
    return e && e->shown;
}

std::string ScreenStack::TopModal() const {
    for (const Entry& e : entries_)
        if (e.modal && e.shown) return e.name;
    return {};
}

void ScreenStack::Open(const std::string& name) {
    Entry* e = Find(name);
    if (!e || e->shown) return;
    if (e->modal) {
        const std::string top = TopModal();
        if (!top.empty()) {
            if (std::find(waiting_.begin(), waiting_.end(), name) == waiting_.end()) waiting_.push_back(name);
            return;
        }
    }
    Show(*e);
}

void ScreenStack::Close(const std::string& name) {
    // Withdraws a queued request too, so a popup closed before its turn does not come up later.
    std::erase(waiting_, name);
    Entry* e = Find(name);
    if (!e || !e->shown) return;
    Hide(*e);
    if (e->modal) ShowNextWaiting();
}

void ScreenStack::ShowNextWaiting() {
    // Names that are unknown or already shown are dropped until one can be shown.
    while (!waiting_.empty()) {
        const std::string next = waiting_.front();
        waiting_.pop_front();
        if (Entry* w = Find(next); w && !w->shown) {
            Show(*w);
            return;
        }
    }
}

void ScreenStack::Show(Entry& e) {
    GameObject* g = e.root.Get();
    if (!g) return;
    // Drops the hide still pending from an earlier close. With a delay of 0.5, closing at 0,
    // opening at 0.2 and closing at 0.4 would otherwise hide the object at 0.5, cutting the second
    // "OFF" short; now it hides at 0.9.
    CancelInvoke("close " + e.name);
    e.shown = true;
    g->SetActive(true);
    if (auto* group = g->GetComponent<ui::CanvasGroup>()) {
        group->interactable = true;
        group->blocksRaycasts = true;
    }
    if (ui::Animator* a = e.animator.Get()) a->SetTrigger("ON");
    MatchEvents::Emit("screen", {{"name", e.name}, {"shown", true}});
}

void ScreenStack::Hide(Entry& e) {
    GameObject* g = e.root.Get();
    // Cleared before the root is checked, so a popup whose object is gone still stops counting as
    // the top one.
    e.shown = false;
    MatchEvents::Emit("screen", {{"name", e.name}, {"shown", false}});
    if (!g) return;
    auto* group = g->GetComponent<ui::CanvasGroup>();
    if (group) group->blocksRaycasts = false;
    if (ui::Animator* a = e.animator.Get()) a->SetTrigger("OFF");
    // The delayed call keeps a copy of the name and looks the entry up again, since `e` may have
    // moved by then.
    const std::string name = e.name;
    auto done = [this, name] {
        Entry* again = Find(name);
        if (!again || again->shown) return;  // opened again meanwhile
        if (GameObject* root = again->root.Get()) {
            if (auto* gr = root->GetComponent<ui::CanvasGroup>()) gr->interactable = false;
            root->SetActive(false);
        }
    };
    if (closeDelay <= 0)
        done();
    else
        Invoke("close " + name, closeDelay, done);
}

}  // namespace pf
