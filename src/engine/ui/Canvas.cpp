/*
 * Lays out a canvas's widget tree as a flat list of nodes with pixel rectangles, opacity, tint and
 * press flags. BuildNodes makes a root node from the screen size and the canvas's own group, and
 * Walk then descends depth first, deriving each node from its parent's. The root itself is not
 * added to the list, so top-level widgets have parent index -1.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace pf::ui {

float Canvas::ScaleFactor(Vec2 screen) const {
    // A size of zero has no usable logarithm; 1 also keeps callers that divide by the factor
    // working.
    if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1.f;
    float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    // Averaging logarithms makes doubling and halving cancel out. Twice the reference width at the
    // reference height, with a match of 0.5, gives 2^0.5, about 1.41, not 1.5.
    return std::exp2(Lerp(logW, logH, m));
}

void Canvas::Awake() {
    UiSystem::Of(scene());
}

void Canvas::OnEnable() {
    UiSystem::Of(scene()).Register(this);
}

void Canvas::OnDisable() {
    // The lookup can come back null, and then there is nothing to unregister from.
    if (UiSystem* ui = scene().GetSystem<UiSystem>()) ui->Unregister(this);
}

void Canvas::BuildNodes(const UiFrame& frame, std::vector<UiNode>& out) const {
    float k = ScaleFactor(frame.screenSize);
    UiNode root;
    root.object = &gameObject();
    root.local = {Vec2(0.f), frame.screenSize / k};
    root.scale = Vec2(k);
    root.screen = {Vec2(0.f), frame.screenSize};
    if (const auto* group = gameObject().GetComponent<CanvasGroup>(); group && group->enabled()) {
        root.alpha = group->alpha;
        root.interactable = group->interactable;
        root.blocksRaycasts = group->blocksRaycasts;
    }
    // The safe area arrives in pixels, while widgets are laid out in reference units.
    const UiRect safe{frame.safeArea.min / k, frame.safeArea.max / k};
    for (Transform* child : transform().children()) {
        GameObject& g = child->gameObject();
        const auto* rt = g.GetComponent<RectTransform>();
        Walk(g, rt && rt->ignoreSafeArea ? root.local : safe, root, -1, frame, out);
    }
}

void Canvas::Walk(GameObject& g, const UiRect& parentRect, const UiNode& parent, int parentIndex,
                  const UiFrame& frame, std::vector<UiNode>& out) const {
    // Returning here leaves out the whole subtree, not just this widget.
    if (!g.activeSelf() || g.destroyQueued()) return;
    UiNode n;
    n.object = &g;
    n.parent = parentIndex;
    n.rect = g.GetComponent<RectTransform>();
    // An object without a RectTransform fills its parent's rectangle and scales about its centre.
    n.local = n.rect ? n.rect->RectIn(parentRect) : parentRect;
    Vec2 pivot = n.rect ? n.rect->PivotIn(parentRect) : parentRect.center();

    Vec2 k(g.transform().localScale);
    const Button* button = g.GetComponent<Button>();
    if (button && !button->enabled()) button = nullptr;
    // Just visual frames shrink a pressed button; other builds see its full size.
    if (button && frame.visual && button->showsPressed()) k *= button->pressedScale;
    // Scaling about the pivot: pixel = parent(pivot + (p - pivot) * k).
    n.scale = parent.scale * k;
    // With parent scale 1 and offset 0, pivot 100 and k 0.5, the offset is 50; point 200 lands at
    // 50 + 200 * 0.5 = 150, halfway to the pivot.
    n.offset = parent.offset + pivot * parent.scale * (Vec2(1.f) - k);
    n.screen = n.ToScreen(n.local);

    n.alpha = parent.alpha;
    n.interactable = parent.interactable;
    n.blocksRaycasts = parent.blocksRaycasts;
    n.tint = parent.tint;
    if (const auto* group = g.GetComponent<CanvasGroup>(); group && group->enabled()) {
        if (group->ignoreParentGroups) {
            n.alpha = 1;
            n.interactable = n.blocksRaycasts = true;
        }
        n.alpha *= group->alpha;
        n.interactable = n.interactable && group->interactable;
        n.blocksRaycasts = n.blocksRaycasts && group->blocksRaycasts;
    }
    // Must follow the group step, as a group on this same object can disable the button.
    if (button) n.tint *= button->Tint(n.interactable);

    int index = int(out.size());
    out.push_back(n);
    // `out` may grow below; children get a copy of this node, not a reference into it.
    const UiNode self = out.back();
    for (Transform* child : g.transform().children())
        Walk(child->gameObject(), self.local, self, index, frame, out);
}

}  // namespace pf::ui
