#pragma once
// The UI's geometry for one frame, built on the CPU in play-area pixels: rounded
// rectangles (with gradient, border, soft edge for shadows and a fill mask) and
// glyphs of the font's distance-field atlas. UiPainter draws it in one call; tests
// read it without a GL context.

#include <cstddef>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace pf {
class Font;
}

namespace pf::ui {

enum class FillMethod { None = 0, Horizontal = 1, Vertical = 2, Radial360 = 3 };

enum class UiPrimitive { Shape = 0, Glyph = 1, GlyphShadow = 2 };

struct UiVertex {
    Vec2 position;  // pixels
    Vec2 local;     // shapes: pixels from the centre; glyphs: atlas coordinates
    Vec4 color;     // shapes: top of the gradient; glyphs: fill
    Vec4 color2;    // shapes: bottom of the gradient; glyphs: outline
    Vec4 border;    // shapes: border colour
    Vec4 shape;     // shapes: half width, half height, corner radius, edge softness (pixels)
    // Primitive, border width or glyph edge, fill method or glyph softness, fill amount or
    // the glyph's antialiasing (atlas value across about a pixel).
    Vec4 params;
    Vec4 fill;  // fill origin, clockwise (1) or not (0)
    // Shapes: a drop shadow drawn under the shape by the same pixels (transparent: none),
    // and its offset from the shape and edge softness (pixels).
    Vec4 shadow{0.f};
    Vec4 shadowShape{0.f};
};

struct UiShape {
    UiRect rect;  // pixels
    Vec4 top{1.f};
    Vec4 bottom{1.f};
    float radius = 0;
    float softness = 0.75f;  // half-width of the edge's blur in pixels: about one pixel of antialiasing
    float borderWidth = 0;
    Vec4 borderColor{0.f};
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom,
    // 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    // A soft copy of the shape's outline under it, in one colour (transparent: none). Drawn
    // with the shape in one pass: no pixel of the shape is painted twice. Not with a fill mask.
    Vec4 shadowColor{0.f};
    Vec2 shadowOffset{0.f};  // pixels
    float shadowSoftness = 0.75f;
};

struct UiGlyph {
    UiRect rect;  // pixels
    Vec2 uvTopLeft{0.f}, uvBottomRight{0.f};
    Vec4 color{1.f};
    Vec4 outlineColor{0.f};
    float edge = 1;      // atlas value of the outline's outer edge; 0.5 or more: no outline
    float softness = 0;  // atlas distance blurred below the edge (shadows); 0: crisp
    // Half-width of the edge's antialiasing in atlas value: about how much the value
    // changes across one screen pixel at this glyph's size.
    float antialias = 0.05f;
};

class UiDrawList {
  public:
    const Font* font = nullptr;  // what Text lays out with; none: texts draw nothing

    void Clear() { vertices_.clear(); }
    // Invisible or empty shapes add nothing.
    void AddShape(const UiShape& s);
    void AddGlyph(const UiGlyph& g, UiPrimitive kind = UiPrimitive::Glyph);

    // True when one shape paints every pixel of `area` fully opaque: no rounding,
    // border or fill mask, and its soft edge outside the area.
    bool CoversOpaquely(const UiRect& area) const;
    // Drops everything drawn before the last such shape: nothing of it would show (a
    // full-screen video cover hides the whole interface beneath). True when it covers.
    bool DropHidden(const UiRect& area);
    // Whether the quad starting at `v` has the blur of its edge outside every pixel
    // centre of `area` (its corners' rounding aside).
    static bool EdgesBeyond(const UiVertex& v, const UiRect& area);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    size_t quadCount() const { return vertices_.size() / 4; }
    bool empty() const { return vertices_.empty(); }

  private:
    static constexpr size_t kNone = size_t(-1);
    // The first vertex of the last quad that covers `area` opaquely; kNone when none does.
    size_t LastCover(const UiRect& area) const;

    std::vector<UiVertex> vertices_;
};

}  // namespace pf::ui
