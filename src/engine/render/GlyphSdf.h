#pragma once
// A glyph's signed-distance field, computed from its outline. The box, the sample points
// and the value scale are those of stb_truetype's stbtt_GetGlyphSDF (the pixel centres of
// the glyph's bitmap box grown by `padding`; onEdge on the outline, rising by distScale
// per pixel inside), so either fills the same atlas; this one is several times faster.
// It flattens the curves finely and visits, for each edge, only the pixels within reach
// of it: beyond onEdge / distScale pixels every value is clamped anyway.

#include <cstdint>
#include <vector>

struct stbtt_fontinfo;

namespace pf {

struct GlyphSdf {
    int width = 0, height = 0;    // 0 for a blank glyph
    int xoff = 0, yoff = 0;       // the box's top-left corner from the pen, y down
    std::vector<uint8_t> pixels;  // width * height, row by row from the top
};

GlyphSdf MakeGlyphSdf(const stbtt_fontinfo& font, float scale, int glyph, int padding, uint8_t onEdge,
                      float distScale);

}  // namespace pf
