/*
 * Builds a glyph's distance field in three steps: the outline is flattened to closed segments,
 * each segment lowers the squared distance of the pixels near it, and a scan line through each row
 * decides which pixels are inside and so the sign. The steps share one coordinate system, pixels
 * of the padded box with y down. A blank glyph or an unusable scale returns an empty GlyphSdf,
 * which Font::Bake recognises by its empty pixels. Results go only into locals, which lets Bake
 * call this from several threads.
 */
#include "engine/render/GlyphSdf.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>

namespace pf {

namespace {

struct Segment {
    float x0, y0, x1, y1;
};

// Curves become lines no further than this (pixels) from the curve: a fiftieth of a
// pixel moves a value by a third of a step at the game's scale.
constexpr float kTolerance = 0.02f;
// Bounds the work per curve; reached once bend exceeds 0.02 * 64 * 64, about 82 pixels.
constexpr int kMaxPieces = 64;

// The deviation shrinks with the square of the piece count, hence the root: a bend of 0.4 gives
// sqrt(20), rounded up to 5. A straight curve gives 0 and is raised to 1 piece.
int Pieces(float bend) {
    return std::clamp(int(std::ceil(std::sqrt(bend / kTolerance))), 1, kMaxPieces);
}

// The outline in the box's pixels (y down), as closed polylines.
std::vector<Segment> Outline(const stbtt_vertex* v, int count, float scale, float ox, float oy) {
    std::vector<Segment> out;
    auto at = [&](float x, float y) { return std::pair{x * scale - ox, -y * scale - oy}; };
    float px = 0, py = 0, sx = 0, sy = 0;
    bool open = false;
    auto line = [&](float x, float y) {
        // Drops zero-length edges, which add neither distance nor a crossing.
        if (x != px || y != py) out.push_back({px, py, x, y});
        px = x, py = y;
    };
    // The winding count needs closed contours; when the pen is already back at the start, line
    // adds nothing.
    auto close = [&] {
        if (open) line(sx, sy);
        open = false;
    };
    for (int i = 0; i < count; ++i) {
        const auto [x, y] = at(v[i].x, v[i].y);
        switch (v[i].type) {
            case STBTT_vmove:
                close();
                px = sx = x, py = sy = y;
                open = true;
                break;
            case STBTT_vline:
                line(x, y);
                break;
            case STBTT_vcurve: {
                const auto [cx, cy] = at(v[i].cx, v[i].cy);
                // Copied because line moves px and py while the curve is still being sampled from
                // its start.
                const float x0 = px, y0 = py;
                // The flattening error of a quadratic is an eighth of its second difference over n^2.
                const int n = Pieces(std::hypot(x0 - 2 * cx + x, y0 - 2 * cy + y) / 8);
                for (int k = 1; k <= n; ++k) {
                    const float t = float(k) / float(n), u = 1 - t;
                    line(u * u * x0 + 2 * t * u * cx + t * t * x, u * u * y0 + 2 * t * u * cy + t * t * y);
                }
                break;
            }
            case STBTT_vcubic: {
                const auto [ax, ay] = at(v[i].cx, v[i].cy);
                const auto [bx, by] = at(v[i].cx1, v[i].cy1);
                const float x0 = px, y0 = py;
                const float bend = std::max(std::hypot(x0 - 2 * ax + bx, y0 - 2 * ay + by),
                                            std::hypot(ax - 2 * bx + x, ay - 2 * by + y));
                // A cubic's second derivative is at most 6 times the larger second difference, and
                // a chord strays by an eighth of that over n^2: 6 / 8 = 0.75.
                const int n = Pieces(bend * 0.75f);
                for (int k = 1; k <= n; ++k) {
                    const float t = float(k) / float(n), u = 1 - t;
                    line(u * u * u * x0 + 3 * u * u * t * ax + 3 * u * t * t * bx + t * t * t * x,
                         u * u * u * y0 + 3 * u * u * t * ay + 3 * u * t * t * by + t * t * t * y);
                }
                break;
            }
            default:
                break;
        }
    }
    close();
    return out;
}

}  // namespace

GlyphSdf MakeGlyphSdf(const stbtt_fontinfo& font, float scale, int glyph, int padding, uint8_t onEdge,
                      float distScale) {
    GlyphSdf sdf;
    if (scale <= 0 || distScale == 0) return sdf;
    int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&font, glyph, scale, scale, 0, 0, &ix0, &iy0, &ix1, &iy1);
    // Tested before padding, which would make a blank glyph's box look non-empty.
    if (ix0 == ix1 || iy0 == iy1) return sdf;
    ix0 -= padding, iy0 -= padding, ix1 += padding, iy1 += padding;
    const int w = ix1 - ix0, h = iy1 - iy0;

    stbtt_vertex* verts = nullptr;
    const int count = stbtt_GetGlyphShape(&font, glyph, &verts);
    const std::vector<Segment> segments = Outline(verts, count, scale, float(ix0), float(iy0));
    stbtt_FreeShape(&font, verts);
    if (segments.empty()) return sdf;

    // Squared distances start at the reach: every pixel further out saturates.
    const float reach = std::max(float(onEdge), 255.f - float(onEdge)) / std::abs(distScale) + 1;
    // With Font's 128 and 16 the reach is 128 / 16 + 1 = 9 pixels. A pixel no segment touches
    // keeps 81, and 128 - 144 or 128 + 144 clamps to 0 or 255.
    std::vector<float> dist2(size_t(w) * size_t(h), reach * reach);
    for (const Segment& s : segments) {
        const float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
        const float len2 = dx * dx + dy * dy;
        const float inv = len2 > 0 ? 1 / len2 : 0;
        // Pixel centres are at i + 0.5.
        const int i0 = std::max(0, int(std::floor(std::min(s.x0, s.x1) - reach - 0.5f)));
        // Bounds are clipped to the box, so an edge near the border never writes outside dist2.
        const int i1 = std::min(w - 1, int(std::ceil(std::max(s.x0, s.x1) + reach - 0.5f)));
        const int j0 = std::max(0, int(std::floor(std::min(s.y0, s.y1) - reach - 0.5f)));
        const int j1 = std::min(h - 1, int(std::ceil(std::max(s.y0, s.y1) + reach - 0.5f)));
        for (int j = j0; j <= j1; ++j) {
            const float py = float(j) + 0.5f - s.y0;
            float* row = &dist2[size_t(j) * size_t(w)];
            for (int i = i0; i <= i1; ++i) {
                const float px = float(i) + 0.5f - s.x0;
                // Projects the pixel centre onto the segment; the clamp makes the nearest end
                // count when the foot falls beyond it.
                const float t = std::clamp((px * dx + py * dy) * inv, 0.f, 1.f);
                const float ex = px - t * dx, ey = py - t * dy;
                row[i] = std::min(row[i], ex * ex + ey * ey);
            }
        }
    }

    // Inside by the non-zero rule, one scan line through each row of centres.
    sdf.width = w, sdf.height = h, sdf.xoff = ix0, sdf.yoff = iy0;
    sdf.pixels.resize(size_t(w) * size_t(h));
    std::vector<std::pair<float, int>> crossings;
    for (int j = 0; j < h; ++j) {
        const float y = float(j) + 0.5f;
        crossings.clear();
        for (const Segment& s : segments) {
            // Half open in y, so a line through a vertex counts it once.
            if ((s.y0 <= y && y < s.y1) || (s.y1 <= y && y < s.y0))
                crossings.push_back(
                    {s.x0 + (y - s.y0) * (s.x1 - s.x0) / (s.y1 - s.y0), s.y1 > s.y0 ? 1 : -1});
        }
        // Ordered by x so the sweep below can add each crossing once as it passes it.
        std::sort(crossings.begin(), crossings.end());
        size_t next = 0;
        int winding = 0;
        // The winding count holds for the current pixel centre. A hole drawn against the outer
        // contour's direction brings it back to 0, and so outside.
        for (int i = 0; i < w; ++i) {
            const float x = float(i) + 0.5f;
            while (next < crossings.size() && crossings[next].first < x) winding += crossings[next++].second;
            const float d = std::sqrt(dist2[size_t(j) * size_t(w) + size_t(i)]);
            // With 128 and 16, a pixel 3 inside gets 176 and one 3 outside gets 80.
            const float value = float(onEdge) + distScale * (winding != 0 ? d : -d);
            sdf.pixels[size_t(j) * size_t(w) + size_t(i)] = uint8_t(std::clamp(value, 0.f, 255.f));
        }
    }
    return sdf;
}

}  // namespace pf
