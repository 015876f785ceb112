#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiNode.h"

namespace pf::ui {

void Image::Build(UiDrawList& list, const UiNode& node) const {
    float k = std::min(std::abs(node.scale.x), std::abs(node.scale.y));
    UiShape s;
    s.rect = node.screen;
    s.radius = cornerRadius * k;
    s.fillMethod = fillMethod;
    s.fillAmount = fillAmount;
    s.fillOrigin = fillOrigin;
    s.fillClockwise = fillClockwise;

    if (shadowColor.w > 0) {
        UiShape shadow = s;
        Vec2 offset = shadowOffset * node.scale;
        shadow.rect = {s.rect.min + offset, s.rect.max + offset};
        shadow.top = shadow.bottom = Shade(shadowColor, node);
        shadow.softness = std::max(shadowBlur * k, 0.75f);
        list.AddShape(shadow);
    }
    s.top = Shade(color, node);
    s.bottom = Shade(gradientBottom.value_or(color), node);
    if (borderWidth > 0) {
        s.borderWidth = borderWidth * k;
        s.borderColor = Shade(borderColor, node);
    }
    list.AddShape(s);
}

}  // namespace pf::ui
