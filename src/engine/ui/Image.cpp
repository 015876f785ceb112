/*
 * Turns an image's settings into shapes for the draw list, scaling reference units to pixels and
 * shading each colour with the node's tint and opacity.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiNode.h"

namespace pf::ui {

void Image::Build(UiDrawList& list, const UiNode& node) const {
    // Lengths without a direction use the smaller axis: at scale (2, 1) a radius of 8 stays 8
    // pixels. The shadow offset has a direction and scales per axis.
    float k = std::min(std::abs(node.scale.x), std::abs(node.scale.y));
    UiShape s;
    s.rect = node.screen;
    s.radius = cornerRadius * k;
    s.fillMethod = fillMethod;
    s.fillAmount = fillAmount;
    s.fillOrigin = fillOrigin;
    s.fillClockwise = fillClockwise;

    if (shadowColor.w > 0) {
        s.shadowColor = Shade(shadowColor, node);
        s.shadowOffset = shadowOffset * node.scale;
        s.shadowSoftness = std::max(shadowBlur * k, 0.75f);
        if (fillMethod != FillMethod::None) {
            // A fill mask masks the shadow too: that one is drawn as a shape of its own.
            UiShape shadow = s;
            shadow.rect = {s.rect.min + s.shadowOffset, s.rect.max + s.shadowOffset};
            shadow.top = shadow.bottom = s.shadowColor;
            shadow.softness = s.shadowSoftness;
            shadow.shadowColor = Vec4(0.f);
            list.AddShape(shadow);
            // The separate shape already carries the shadow, so leaving this colour set would draw
            // it twice.
            s.shadowColor = Vec4(0.f);
        }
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
