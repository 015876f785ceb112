/*
 * Decides whether a press lands on a graphic and computes its displayed colour from the widget's
 * tint and opacity.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/UiNode.h"

namespace pf::ui {

bool Graphic::TakesPress(const UiNode& node) const {
    if (!raycastTarget || !enabled()) return false;
    return minHitAlpha <= 0 || Shade(color, node).w >= minHitAlpha;
}

Vec4 Graphic::Shade(Vec4 c, const UiNode& node) {
    c *= node.tint;
    c.w *= node.alpha;
    return c;
}

}  // namespace pf::ui
