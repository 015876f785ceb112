#pragma once
// Where a widget sits inside its parent, in reference units (the canvas's 1080x1920
// design space), the way layout tools on phones describe it:
//   - anchorMin/anchorMax: fractions of the parent's rectangle (0,0 bottom-left,
//     1,1 top-right). Equal anchors pin the widget to a point; apart, its size
//     stretches with the parent.
//   - sizeDelta: the size beyond the anchors' span (the full size for point anchors).
//   - pivot: the widget's own reference point (fraction of its rectangle); scale
//     applies around it and anchoredPosition moves it from the anchors' point.
// The object's Transform supplies the children (in draw order: later on top), the
// active flag and the scale (localScale x and y, around the pivot). Widgets do not
// rotate.

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace pf::ui {

// Common anchor points.
inline constexpr Vec2 kBottomLeft{0.f, 0.f};
inline constexpr Vec2 kBottomCenter{0.5f, 0.f};
inline constexpr Vec2 kBottomRight{1.f, 0.f};
inline constexpr Vec2 kMiddleLeft{0.f, 0.5f};
inline constexpr Vec2 kMiddleCenter{0.5f, 0.5f};
inline constexpr Vec2 kMiddleRight{1.f, 0.5f};
inline constexpr Vec2 kTopLeft{0.f, 1.f};
inline constexpr Vec2 kTopCenter{0.5f, 1.f};
inline constexpr Vec2 kTopRight{1.f, 1.f};

class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0.f};
    Vec2 sizeDelta{100.f};
    // Added to anchoredPosition; animations slide widgets with it so they never
    // disturb the authored layout.
    Vec2 animOffset{0.f};
    // For widgets directly under a canvas: lay out against the whole play area
    // instead of its safe area (backgrounds, fades).
    bool ignoreSafeArea = false;

    // Pins the widget to a point of the parent with its pivot on that point, then
    // moves it by `position`.
    void Place(Vec2 anchor, Vec2 position, Vec2 size);
    // Fills the parent, inset by the given margins.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // The widget's rectangle and pivot point in the parent's reference units.
    UiRect RectIn(const UiRect& parent) const;
    Vec2 PivotIn(const UiRect& parent) const;

    // Where it is on the screen now (play-area pixels, scales included); none when it
    // is not shown under an active canvas.
    std::optional<UiRect> ScreenRect() const;
};

}  // namespace pf::ui
