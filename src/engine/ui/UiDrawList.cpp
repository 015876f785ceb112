/*
 * Turns shapes and glyphs into quads of four vertices, appended in draw order, and finds the last
 * quad that hides all before it. Both adders first reject what would not show, then repeat the
 * same parameters at the four corners, so that just position and local differ. The cover search
 * relies on this: it steps back four vertices at a time and reads the first corner of each quad.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>

namespace pf::ui {

void UiDrawList::AddShape(const UiShape& s) {
    Vec2 size = s.rect.size();
    if (size.x <= 0 || size.y <= 0) return;
    float border = s.borderWidth > 0 ? s.borderColor.w : 0.f;
    if (std::max({s.top.w, s.bottom.w, border, s.shadowColor.w}) <= 0.f) return;
    if (s.fillMethod != FillMethod::None && s.fillAmount <= 0) return;

    Vec2 half = size * 0.5f, c = s.rect.center();
    // The floor keeps the two smoothstep edges in the shader, -soft and soft, apart; GLSL leaves
    // the result undefined when they are equal.
    float soft = std::max(s.softness, 0.01f);
    // The quad reaches past the rectangle by the blur so soft edges are not cut off, and
    // over the shadow's.
    Vec2 hi = half + Vec2(soft + 1.f), lo = -hi;
    // A 100 by 40 shape asking for radius 50 gets 20, which makes its short ends half circles.
    float radius = std::clamp(s.radius, 0.f, std::min(half.x, half.y));
    Vec4 shape(half, radius, soft);
    Vec4 params(float(UiPrimitive::Shape), std::max(s.borderWidth, 0.f), float(s.fillMethod),
                std::clamp(s.fillAmount, 0.f, 1.f));
    Vec4 fill(float(s.fillOrigin), s.fillClockwise ? 1.f : 0.f, 0.f, 0.f);
    Vec4 shadow(0.f), shadowShape(0.f);
    if (s.shadowColor.w > 0 && s.fillMethod == FillMethod::None) {
        float shadowSoft = std::max(s.shadowSoftness, 0.01f);
        shadow = s.shadowColor;
        shadowShape = Vec4(s.shadowOffset, shadowSoft, 0.f);
        Vec2 reach = half + Vec2(shadowSoft + 1.f);
        // With half height 20, softness 0.75, offset -5 and shadow softness 3, y runs from -29
        // (the shadow's reach) to 21.75 (the shape's own).
        lo = glm::min(lo, s.shadowOffset - reach);
        hi = glm::max(hi, s.shadowOffset + reach);
    }
    auto v = [&](bool right, bool top) {
        Vec2 local(right ? hi.x : lo.x, top ? hi.y : lo.y);
        return UiVertex{c + local, local,  s.top, s.bottom, s.borderColor,
                        shape,     params, fill,  shadow,   shadowShape};
    };
    vertices_.push_back(v(false, true));
    vertices_.push_back(v(true, true));
    vertices_.push_back(v(true, false));
    vertices_.push_back(v(false, false));
}

void UiDrawList::AddGlyph(const UiGlyph& g, UiPrimitive kind) {
    if (g.rect.width() <= 0 || g.rect.height() <= 0) return;
    // The outline counts just when edge is below 0.5, the same test that picks the outlined
    // program.
    if (std::max(g.color.w, g.edge < 0.5f ? g.outlineColor.w : 0.f) <= 0.f) return;
    Vec4 params(float(kind), g.edge, g.softness, std::clamp(g.antialias, 1e-4f, 0.5f));
    auto v = [&](Vec2 p, Vec2 uv) {
        return UiVertex{p,         uv,     g.color,   g.outlineColor, Vec4(0.f),
                        Vec4(0.f), params, Vec4(0.f), Vec4(0.f),      Vec4(0.f)};
    };
    const Vec2 tl = g.uvTopLeft, br = g.uvBottomRight;
    vertices_.push_back(v({g.rect.min.x, g.rect.max.y}, tl));
    vertices_.push_back(v(g.rect.max, {br.x, tl.y}));
    vertices_.push_back(v({g.rect.max.x, g.rect.min.y}, br));
    vertices_.push_back(v(g.rect.min, {tl.x, br.y}));
}

size_t UiDrawList::LastCover(const UiRect& area) const {
    for (size_t i = vertices_.size(); i >= 4;) {
        i -= 4;
        const UiVertex& v = vertices_[i];
        const Vec4& p = v.params;
        if (p.x != float(UiPrimitive::Shape) || v.shape.z > 0 || p.y > 0) continue;
        if (p.z != float(FillMethod::None) && p.w < 1.f) continue;
        if (v.color.w < 1.f || v.color2.w < 1.f) continue;
        if (EdgesBeyond(v, area)) return i;
    }
    return kNone;
}

bool UiDrawList::CoversOpaquely(const UiRect& area) const {
    return LastCover(area) != kNone;
}

bool UiDrawList::DropHidden(const UiRect& area) {
    const size_t cover = LastCover(area);
    if (cover == kNone) return false;
    // The cover itself stays and becomes the first quad: a cover at vertex 8 drops the two quads
    // before it.
    vertices_.erase(vertices_.begin(), vertices_.begin() + long(cover));
    return true;
}

bool UiDrawList::EdgesBeyond(const UiVertex& v, const UiRect& area) {
    // Pixel centres within the blur of the edge are partly see-through.
    const Vec2 c = v.position - v.local, inner = Vec2(v.shape) - Vec2(v.shape.w - 0.5f);
    // A shape exactly as large as the area passes at softness 0.5 but not at 0.75, where the blur
    // reaches the outermost pixel centres.
    return c.x - inner.x <= area.min.x && c.y - inner.y <= area.min.y && c.x + inner.x >= area.max.x &&
           c.y + inner.y >= area.max.y;
}

}  // namespace pf::ui
