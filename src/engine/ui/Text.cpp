/*
 * Wraps, sizes and draws text as distance-field glyphs. Build asks Fit for a layout in the
 * widget's reference units, positions it by the alignments, then adds the shadow quads followed by
 * the text quads. Fit goes through LayoutAt, which wraps the text first when asked, and caches its
 * result because the search for a size may lay the text out many times.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiNode.h"

namespace pf::ui {

// Breaks lines greedily at spaces, treating each existing line break as the end of a paragraph and
// keeping it. Runs of spaces collapse to one, and spaces at the start or end of a paragraph
// disappear.
std::string Text::Wrap(const Font& font, std::string_view text, float size, float width) {
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view paragraph = text.substr(start, end - start);
        std::string line;
        size_t i = 0;
        while (i < paragraph.size()) {
            size_t j = paragraph.find(' ', i);
            if (j == std::string_view::npos) j = paragraph.size();
            std::string_view word = paragraph.substr(i, j - i);
            i = j + 1;
            if (word.empty()) continue;
            std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
            // A line needs at least one word before it can break, so a word wider than the box
            // stays whole on its own line and overflows.
            if (!line.empty() && font.MeasureText(candidate, size).x > width) {
                out += line + "\n";
                line = std::string(word);
            } else {
                line = std::move(candidate);
            }
        }
        out += line;
        if (end == text.size()) break;
        out += "\n";
        start = end + 1;
    }
    return out;
}

TextLayout Text::LayoutAt(const Font& font, float size, float width) const {
    if (wrap && width > 0) return font.Layout(Wrap(font, text, size, width), size, align);
    return font.Layout(text, size, align);
}

// The returned reference points at the single cached result, which the next call with a different
// key overwrites.
const Text::Fitted& Text::Fit(const Font& font, Vec2 box) const {
    // The key must hold whatever affects the layout; colours do not. The box is rounded to quarter
    // units, so 100.1 and 100.0 share an entry and tiny changes cause no new layout.
    Key key{&font, text, fontSize, minFontSize, glm::round(box * 4.f) / 4.f, align, wrap, bestFit};
    if (cached_ && key == key_) return fitted_;
    key_ = key;
    cached_ = true;
    fitted_ = {};
    float size = std::max(fontSize, 0.f);
    auto fits = [&](const TextLayout& l) {
        return l.size().x <= box.x + 0.01f && l.size().y <= box.y + 0.01f;
    };
    TextLayout layout = LayoutAt(font, size, box.x);
    if (bestFit && !fits(layout) && size > minFontSize) {
        // The largest size that fits, to a hundredth of the range.
        float lo = std::max(minFontSize, 1.f), hi = size;
        // The smallest size is taken without a test, so text that does not fit even there is still
        // drawn, overflowing.
        TextLayout best = LayoutAt(font, lo, box.x);
        float bestSize = lo;
        // `lo` and `best` move together, so the result is the last size that fitted, or the
        // minimum. From 20 to 84 the gap of 64 halves to 0.5 in seven steps and the search stops.
        for (int i = 0; i < 8 && hi - lo > 0.5f; ++i) {
            float mid = (lo + hi) * 0.5f;
            TextLayout l = LayoutAt(font, mid, box.x);
            if (fits(l)) {
                lo = mid;
                best = std::move(l);
                bestSize = mid;
            } else {
                hi = mid;
            }
        }
        size = bestSize;
        layout = std::move(best);
    }
    fitted_.size = size;
    fitted_.layout = std::move(layout);
    return fitted_;
}

Vec2 Text::PreferredSize(const Font& font, float maxWidth) const {
    return LayoutAt(font, fontSize, maxWidth).size();
}

void Text::Build(UiDrawList& list, const UiNode& node) const {
    if (!list.font || text.empty()) return;
    const Font& font = *list.font;
    // The local size leaves out the node's scale, so scaling a widget up or down does not refit
    // its text.
    const Fitted& f = Fit(font, node.local.size());
    if (f.layout.quads.empty()) return;

    // The block in the widget's reference units: x from the alignment line, y from its top.
    const UiRect& r = node.local;
    float x = align == TextAlign::Left ? r.min.x : (align == TextAlign::Right ? r.max.x : r.center().x);
    float h = f.layout.size().y;
    float top = verticalAlign == VerticalAlign::Top      ? r.max.y
                : verticalAlign == VerticalAlign::Bottom ? r.min.y + h
                                                         : r.center().y + h * 0.5f;
    Vec2 origin(x, top);

    float edge = outlineWidth > 0 ? font.OutlineThreshold(outlineWidth) : 1.f;
    auto place = [&](const GlyphQuad& q, Vec2 shift) {
        return node.ToScreen(UiRect{origin + q.min + shift, origin + q.max + shift});
    };
    // Distance-field units per em, from the atlas's own scale.
    const float reach = font.sdfReach();
    // The slope of the field: how far the threshold drops over the atlas's reach, divided by that
    // reach.
    const float perEm = reach > 0 ? (font.OutlineThreshold(0) - font.OutlineThreshold(reach)) / reach : 0.f;
    // The edge's antialiasing: what the field changes by across a screen pixel, a little
    // under one (edges at an angle cross more of the field per pixel).
    const float emPixels = f.size * std::min(std::abs(node.scale.x), std::abs(node.scale.y));
    // With a slope of 5 and an em of 40 pixels this is 0.8 * 5 / 40 = 0.1. A widget scaled to zero
    // takes the fixed value, avoiding a division by zero.
    const float aa = emPixels > 0 ? 0.8f * perEm / emPixels : 0.5f;
    if (shadowColor.w > 0) {
        // With an outline the shadow takes the outline's wider shape; without one, the glyph's
        // plain edge.
        float shadowEdge = std::min(edge, font.OutlineThreshold(0));
        // The clamp keeps the edge minus the softness from going below zero.
        float soft = std::clamp(shadowSoftness * perEm, 0.f, shadowEdge);
        Vec4 c = Shade(shadowColor, node);
        // Shadows get a full pass of their own before the text, so a letter's shadow is not added
        // after its neighbour.
        for (const GlyphQuad& q : f.layout.quads)
            list.AddGlyph({place(q, shadowOffset), q.uvTopLeft, q.uvBottomRight, c, c, shadowEdge, soft, aa},
                          UiPrimitive::GlyphShadow);
    }
    Vec4 fill = Shade(color, node), outline = Shade(outlineColor, node);
    for (const GlyphQuad& q : f.layout.quads)
        list.AddGlyph({place(q, Vec2(0.f)), q.uvTopLeft, q.uvBottomRight, fill, outline, edge, 0.f, aa});
}

}  // namespace pf::ui
