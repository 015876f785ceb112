/*
 * Turns a TrueType file into one distance-field atlas and a glyph table, then measures and places
 * text from that table. Open reads the face and its vertical metrics; Bake must follow before text
 * is laid out, since the '?' entry that unknown characters fall back to exists only after it.
 * Layout decodes UTF-8, splits it into lines, and sums advances and kerning in em, scaled by the
 * caller's size. The icon face is process-wide state that Open reads, so a later SetIconFace does
 * not reach fonts already open.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/core/Log.h"
#include "engine/render/GlyphSdf.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace pf {
namespace {

// Distance field reach in atlas pixels: outlines up to this wide stay clean.
constexpr int kSdfPadding = 8;
constexpr unsigned char kOnEdge = 128;
// 128 / 8 = 16 steps per pixel, so the value reaches 0 exactly 8 pixels outside the outline, where
// the padding ends.
constexpr float kPixelDistScale = float(kOnEdge) / float(kSdfPadding);
constexpr int kAtlasWidth = 1024;
// Open refuses a font without this glyph and it lies in the baked ASCII range, so GetGlyph can
// count on it after Bake.
constexpr uint32_t kFallback = '?';

// The gap from 127 to 159 leaves out control characters. No code point may appear twice, or it
// would take atlas space twice.
std::vector<uint32_t> BakedCodepoints() {
    std::vector<uint32_t> cps;
    for (uint32_t c = 32; c < 127; ++c) cps.push_back(c);
    for (uint32_t c = 160; c < 256; ++c) cps.push_back(c);
    // A few symbols casual games show: bullet, ellipsis, euro, arrows, star, check mark.
    for (uint32_t c :
         {0x2022u, 0x2026u, 0x20ACu, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x2605u, 0x2713u, 0xFFFDu})
        cps.push_back(c);
    return cps;
}

struct Bitmap {
    uint32_t codepoint = 0;
    GlyphSdf sdf;
};

// stb_truetype's info keeps a pointer into data, so data must stay unchanged and live as long as
// info is used; a copied Face would still point into the original's bytes.
struct Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1;  // font units to atlas pixels
};

struct IconFace {
    std::string path;
    std::vector<uint32_t> codepoints;
};

// No lock guards this object, so SetIconFace must not run while another thread is in Open.
IconFace& Icons() {
    static IconFace icons;
    return icons;
}

// Reads and checks a TrueType file; throws FontError.
void ReadFace(const std::string& path, int emPixels, Face& face) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FontError(Str(path, ": cannot open (", std::strerror(errno), ")"));
    face.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // stb_truetype gets a bare pointer with no length, so a file too short to hold a header is
    // turned away before it is parsed.
    if (face.data.size() < 12)
        throw FontError(Str(path, ": not a TrueType font (", face.data.size(), " bytes)"));
    int offset = stbtt_GetFontOffsetForIndex(face.data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face.info, face.data.data(), offset))
        throw FontError(Str(path, ": not a TrueType font"));
    // Scales by the em square, not by ascent minus descent, which is why dividing atlas pixels by
    // emPixels gives em units throughout.
    face.scale = stbtt_ScaleForMappingEmToPixels(&face.info, float(emPixels));
}

}  // namespace

// The text face is the Impl itself through its base class, so a lookup can return either im or
// im.icons as a Face.
struct Font::Impl : Face {
    // Icons drawn from the second face, by code point; empty without one.
    Face icons;
    std::vector<uint32_t> iconCodepoints;
    // Also true when the text face has the same character; Bake's faceOf settles which of the two
    // is drawn.
    bool fromIcons(uint32_t cp) const {
        return std::find(iconCodepoints.begin(), iconCodepoints.end(), cp) != iconCodepoints.end();
    }
};

// Defined here because unique_ptr needs the complete Impl to delete it.
Font::~Font() = default;

void Font::SetIconFace(const std::string& path, std::vector<uint32_t> codepoints) {
    Icons() = {path, std::move(codepoints)};
}

// False also when the icon file was read but has none of the requested code points.
bool Font::hasIcons() const {
    return !impl_->iconCodepoints.empty();
}

std::shared_ptr<Font> Font::Open(const std::string& path, int emPixels) {
    // The constructor is private, so make_shared could not call it.
    std::shared_ptr<Font> font(new Font());
    font->impl_ = std::make_unique<Impl>();
    Impl& im = *font->impl_;
    font->path_ = path;
    font->emPixels_ = std::clamp(emPixels, 8, 256);
    ReadFace(path, font->emPixels_, im);
    // Glyph index 0 means the font lacks the character.
    if (!stbtt_FindGlyphIndex(&im.info, kFallback)) throw FontError(Str(path, ": the font has no '?' glyph"));

    // The icons are a nicety: without their file the labels still read, with '?' for them.
    const IconFace& icons = Icons();
    if (!icons.path.empty() && !icons.codepoints.empty()) {
        // Code points are added only after ReadFace succeeds, so a failure leaves the list empty
        // and a half-filled icon face is never consulted.
        try {
            ReadFace(icons.path, font->emPixels_, im.icons);
            for (uint32_t cp : icons.codepoints)
                if (stbtt_FindGlyphIndex(&im.icons.info, int(cp))) im.iconCodepoints.push_back(cp);
        } catch (const FontError& e) {
            Log::Warning(Str("font: no icons: ", e.what()));
        }
    }

    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&im.info, &asc, &desc, &gap);
    // The pixel size cancels out: with 2048 units per em this is 1/2048, and an ascent of 1536
    // becomes 0.75 em. The descent is negative, hence asc - desc in the line height.
    float toEm = im.scale / float(font->emPixels_);
    font->ascent_ = float(asc) * toEm;
    font->descent_ = float(desc) * toEm;
    font->lineHeight_ = float(asc - desc + gap) * toEm;
    return font;
}

std::shared_ptr<Font> Font::Load(const std::string& path, int emPixels) {
    std::shared_ptr<Font> font = Open(path, emPixels);
    font->Bake();
    return font;
}

void Font::Bake() {
    Impl& im = *impl_;
    // The emplace at the end keeps an existing entry, so a repeated bake has to start from an
    // empty table.
    glyphs_.clear();

    // Distance fields are the slow part of the bake; glyphs are independent, so bake
    // them on a few threads (few: the window and the GL driver start meanwhile).
    std::vector<uint32_t> cps = BakedCodepoints();
    // Characters missing from the text face get no table entry, which is what makes HasGlyph false
    // and GetGlyph return '?'.
    std::erase_if(cps, [&](uint32_t c) { return !stbtt_FindGlyphIndex(&im.info, int(c)); });
    for (uint32_t cp : im.iconCodepoints)
        if (std::find(cps.begin(), cps.end(), cp) == cps.end()) cps.push_back(cp);
    // The text face wins when both have the character. Bitmaps and advances must both choose
    // through this, or a glyph would get the other face's width.
    auto faceOf = [&](uint32_t cp) -> const Face& {
        return im.fromIcons(cp) && !stbtt_FindGlyphIndex(&im.info, int(cp)) ? im.icons : im;
    };
    // Sized up front so that each worker writes only its own elements and needs no lock.
    std::vector<Bitmap> bitmaps(cps.size());
    // hardware_concurrency may return 0, which the clamp turns into 1; 6 gives 3 workers, 16 gives
    // 4.
    unsigned workers = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
    auto bake = [&](unsigned worker) {
        // With 4 workers, worker 1 takes 1, 5, 9 and so on, which spreads the slow glyphs about.
        for (size_t i = worker; i < cps.size(); i += workers) {
            Bitmap& b = bitmaps[i];
            b.codepoint = cps[i];
            const Face& f = faceOf(cps[i]);
            b.sdf = MakeGlyphSdf(f.info, f.scale, stbtt_FindGlyphIndex(&f.info, int(cps[i])), kSdfPadding,
                                 kOnEdge, kPixelDistScale);
        }
    };
    std::vector<std::thread> threads;
    for (unsigned w = 1; w < workers; ++w) threads.emplace_back(bake, w);
    // The calling thread is worker 0; the joins must finish before the bitmaps are read.
    bake(0);
    for (auto& t : threads) t.join();

    // Shelf packing, tallest first, one pixel apart so bilinear taps never bleed.
    std::vector<size_t> order(bitmaps.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return bitmaps[a].sdf.height > bitmaps[b].sdf.height; });
    struct Place {
        int x, y;
    };
    std::vector<Place> places(bitmaps.size(), {0, 0});
    int x = 1, y = 1, shelf = 0;
    for (size_t i : order) {
        const GlyphSdf& b = bitmaps[i].sdf;
        if (b.pixels.empty()) continue;
        // The extra 1 keeps the right margin: at x = 1000 a glyph 24 wide needs 1025 and starts a
        // new shelf. A box may be at most 1022 wide to fit at all.
        if (x + b.width + 1 > kAtlasWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        places[i] = {x, y};
        x += b.width + 1;
        shelf = std::max(shelf, b.height);
    }
    // Doubles until the last shelf and its margin fit: y = 241 with a shelf of 58 needs 300 rows
    // and gets 512.
    int height = 64;
    while (height < y + shelf + 1) height *= 2;
    atlasWidth_ = kAtlasWidth;
    atlasHeight_ = height;
    // Zero reads as far outside the outline, so the gaps draw nothing.
    atlas_.assign(size_t(kAtlasWidth) * size_t(height), 0);

    for (size_t i = 0; i < bitmaps.size(); ++i) {
        Glyph g;
        g.codepoint = bitmaps[i].codepoint;
        int advance = 0, lsb = 0;
        const Face& f = faceOf(g.codepoint);
        stbtt_GetCodepointHMetrics(&f.info, int(g.codepoint), &advance, &lsb);
        // Set for blanks too: a space has no quad but still moves the pen.
        g.advance = float(advance) * f.scale / float(emPixels_);
        if (const GlyphSdf& b = bitmaps[i].sdf; !b.pixels.empty()) {
            for (int row = 0; row < b.height; ++row)
                std::memcpy(&atlas_[size_t(places[i].y + row) * kAtlasWidth + size_t(places[i].x)],
                            b.pixels.data() + size_t(row) * size_t(b.width), size_t(b.width));
            float em = float(emPixels_);
            g.visible = true;
            // The bitmap's y runs down and the quad's runs up. At 48 pixels per em, yoff -40 and
            // height 50 give a bottom of -10/48 and a top of 40/48 em, padding included.
            g.quadMin = {float(b.xoff) / em, -float(b.yoff + b.height) / em};
            g.quadMax = {float(b.xoff + b.width) / em, -float(b.yoff) / em};
            g.uvTopLeft = {float(places[i].x) / float(kAtlasWidth), float(places[i].y) / float(height)};
            g.uvBottomRight = {float(places[i].x + b.width) / float(kAtlasWidth),
                               float(places[i].y + b.height) / float(height)};
        }
        // Frees each bitmap once it is copied into the atlas.
        bitmaps[i].sdf = {};
        glyphs_.emplace(g.codepoint, g);
    }
}

const Glyph& Font::GetGlyph(uint32_t cp) const {
    if (auto it = glyphs_.find(cp); it != glyphs_.end()) return it->second;
    // Throws std::out_of_range before Bake. The returned reference lasts until the next Bake
    // clears the table.
    return glyphs_.at(kFallback);
}

float Font::Kerning(uint32_t left, uint32_t right) const {
    // The same substitution as GetGlyph, so the kerning fits the characters that are drawn.
    if (!HasGlyph(left)) left = kFallback;
    if (!HasGlyph(right)) right = kFallback;
    // An icon sits beside text as drawn: the two faces share no kerning.
    if (impl_->fromIcons(left) || impl_->fromIcons(right)) return 0;
    return float(stbtt_GetCodepointKernAdvance(&impl_->info, int(left), int(right))) * impl_->scale /
           float(emPixels_);
}

float Font::sdfReach() const {
    // At 48 pixels per em this is 8/48, a sixth of an em; a smaller bake reaches further in em.
    return float(kSdfPadding) / float(emPixels_);
}

float Font::OutlineThreshold(float widthEm) const {
    // At 48 pixels per em a width of 0.0625 em is 3 pixels, giving (128 - 3 * 16) / 255, about
    // 0.31.
    float px = std::clamp(widthEm, 0.f, sdfReach()) * float(emPixels_);
    return std::max(0.f, float(kOnEdge) - kPixelDistScale * px) / 255.f;
}

Vec2 Font::MeasureText(std::string_view utf8, float size) const {
    TextLayout layout = Layout(utf8, size);
    return layout.size();
}

TextLayout Font::Layout(std::string_view utf8, float size, TextAlign align) const {
    TextLayout out;
    std::vector<uint32_t> cps = DecodeUtf8(utf8);
    if (cps.empty()) return out;

    // Split into lines first: alignment needs each line's width.
    std::vector<std::pair<size_t, size_t>> lines;
    size_t start = 0;
    // Runs one past the end to close the last line, so "a\n" yields two lines, the second empty.
    for (size_t i = 0; i <= cps.size(); ++i) {
        if (i == cps.size() || cps[i] == '\n') {
            lines.push_back({start, i});
            start = i + 1;
        }
    }
    out.lines = int(lines.size());
    float widest = 0;
    std::vector<float> widths;
    for (auto [a, b] : lines) {
        float w = 0;
        for (size_t i = a; i < b; ++i) {
            w += GetGlyph(cps[i]).advance;
            // Must add up exactly as the placing loop below does, or centred and right-aligned
            // lines would drift from their anchor.
            if (i + 1 < b) w += Kerning(cps[i], cps[i + 1]);
        }
        widths.push_back(w * size);
        widest = std::max(widest, w * size);
    }
    for (size_t l = 0; l < lines.size(); ++l) {
        float x =
            align == TextAlign::Left ? 0.f : (align == TextAlign::Center ? -widths[l] * 0.5f : -widths[l]);
        float baseline = -(ascent_ + float(l) * lineHeight_) * size;
        for (size_t i = lines[l].first; i < lines[l].second; ++i) {
            const Glyph& g = GetGlyph(cps[i]);
            if (g.visible)
                out.quads.push_back({{x + g.quadMin.x * size, baseline + g.quadMin.y * size},
                                     {x + g.quadMax.x * size, baseline + g.quadMax.y * size},
                                     g.uvTopLeft,
                                     g.uvBottomRight});
            x += g.advance * size;
            if (i + 1 < lines[l].second) x += Kerning(cps[i], cps[i + 1]) * size;
        }
    }
    float left = align == TextAlign::Left ? 0.f : (align == TextAlign::Center ? -widest * 0.5f : -widest);
    out.min = {left, -float(lines.size()) * lineHeight_ * size};
    out.max = {left + widest, 0.f};
    return out;
}

std::vector<uint32_t> Font::DecodeUtf8(std::string_view s) {
    // Smallest code point that needs 0, 1, 2 or 3 extra bytes; anything lower is an overlong form.
    // C0 80 decodes to 0, below 0x80, so it is rejected and each byte yields U+FFFD.
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        uint32_t cp = c;
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text fails here, before any byte past the end is
        // read.
        bool ok = i + size_t(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            ok = (cc & 0xC0) == 0x80;
            // E2 82 AC goes 0x2, 0x82, 0x20AC, the euro sign.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;  // resynchronise on the next byte
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

}  // namespace pf
