/*
 * Computes a widget's rectangle from its anchors, pivot, offsets and size; Place and Stretch just
 * fill in those fields.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UiSystem.h"

namespace pf::ui {

void RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

// In a parent 200 wide, left 10 and right 30 give position -10 and size -40: a width of 160
// centred on 90, spanning 10 to 170.
void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = Vec2(0.f);
    anchorMax = Vec2(1.f);
    pivot = Vec2(0.5f);
    // With the pivot in the middle, the offset is the mean of the opposite insets.
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
    sizeDelta = {-(left + right), -(bottom + top)};
}

UiRect RectTransform::RectIn(const UiRect& parent) const {
    Vec2 a0 = parent.At(anchorMin), a1 = parent.At(anchorMax);
    Vec2 size = (a1 - a0) + sizeDelta;
    Vec2 p = PivotIn(parent);
    Vec2 min = p - size * pivot;
    return {min, min + size};
}

Vec2 RectTransform::PivotIn(const UiRect& parent) const {
    Vec2 a0 = parent.At(anchorMin), a1 = parent.At(anchorMax);
    // When the anchors are apart, the pivot also picks the point between them that the offsets
    // start from.
    return a0 + (a1 - a0) * pivot + anchoredPosition + animOffset;
}

std::optional<UiRect> RectTransform::ScreenRect() const {
    UiSystem* ui = scene().GetSystem<UiSystem>();
    return ui ? ui->ScreenRectOf(gameObject()) : std::nullopt;
}

}  // namespace pf::ui
