#pragma once
// Something a widget draws: a colour multiplied by the widget's tint and opacity,
// and whether a press on it is taken from the world.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pf::ui {

class UiDrawList;
struct UiNode;

class Graphic : public Component {
  public:
    Vec4 color{1.f};
    bool raycastTarget = true;
    // Presses go through while it shows fainter than this (a fading overlay, say).
    float minHitAlpha = 0;

    // Takes a press inside its widget's rectangle.
    bool TakesPress(const UiNode& node) const;
    // Appends its geometry for the widget as laid out this frame.
    virtual void Build(UiDrawList& list, const UiNode& node) const = 0;

  protected:
    // The colour as it shows: tinted by buttons, faded by canvas groups.
    static Vec4 Shade(Vec4 c, const UiNode& node);
};

}  // namespace pf::ui
