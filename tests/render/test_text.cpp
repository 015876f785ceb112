/*
 * Checks text measuring and layout, UTF-8 decoding and glyph distance fields through data in
 * memory, without drawing anything. The measuring and layout tests share one font, loaded once for
 * their suite and only read. The field test bypasses that font: it reads the font files itself and
 * builds each glyph twice, once with stb_truetype and once with MakeGlyphSdf, to compare them
 * pixel by pixel. The last test feeds the loader bad paths and expects a FontError from each.
 */
#include <gtest/gtest.h>
#include <stb/stb_truetype.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/render/Font.h"
#include "engine/render/GlyphSdf.h"

namespace pf {
namespace {

class RenderText : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { font_ = Font::Load(Font::kDefaultPath); }
    static void TearDownTestSuite() { font_.reset(); }
    // Static because SetUpTestSuite runs before any fixture object exists; the tests take it as a
    // const reference, so neither can disturb the other.
    static inline std::shared_ptr<Font> font_;
};

TEST_F(RenderText, MeasuresAdvancesKerningAndLines) {
    const Font& f = *font_;
    EXPECT_EQ(f.MeasureText("", 20), Vec2(0.f));
    // At size 1 the width is the bare sum of advances and kerning, so it compares with the glyph
    // values unscaled.
    Vec2 ab = f.MeasureText("AV", 1);
    EXPECT_FLOAT_EQ(ab.x, f.GetGlyph('A').advance + f.Kerning('A', 'V') + f.GetGlyph('V').advance);
    EXPECT_FLOAT_EQ(ab.y, f.lineHeight());
    // Linear in the size; the widest line sets the width; each line adds a line height.
    EXPECT_FLOAT_EQ(f.MeasureText("12", 30).x, 30 * f.MeasureText("12", 1).x);
    // Two lines at size 10 are 2 * 10 = 20 line heights tall.
    Vec2 two = f.MeasureText("1\n222", 10);
    EXPECT_FLOAT_EQ(two.x, f.MeasureText("222", 10).x);
    EXPECT_FLOAT_EQ(two.y, 20 * f.lineHeight());
    EXPECT_LT(f.MeasureText("iiii", 1).x, f.MeasureText("WWWW", 1).x);
    // Characters the atlas lacks take the place of '?'.
    EXPECT_FALSE(f.HasGlyph(0x4E2D));
    // These three bytes encode U+4E2D, so one '?' advance is expected, not three.
    EXPECT_FLOAT_EQ(f.MeasureText("\xE4\xB8\xAD", 1).x, f.GetGlyph('?').advance);
}

TEST_F(RenderText, LayoutAlignsAndMapsIntoTheAtlas) {
    const Font& f = *font_;
    for (TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        TextLayout l = f.Layout("+25", 2, align);
        float w = f.MeasureText("+25", 2).x;
        // The origin is the anchor: text starts there, straddles it, or ends there.
        float expectLeft = align == TextAlign::Left ? 0 : align == TextAlign::Center ? -w / 2 : -w;
        EXPECT_FLOAT_EQ(l.min.x, expectLeft);
        EXPECT_FLOAT_EQ(l.size().x, w);
        EXPECT_EQ(l.lines, 1);
        // Fatal on a mismatch, because quads[2] is indexed below.
        ASSERT_EQ(l.quads.size(), 3u);
        for (const GlyphQuad& q : l.quads) {
            EXPECT_LT(q.min.x, q.max.x);
            EXPECT_LT(q.min.y, q.max.y);
            EXPECT_GE(q.uvTopLeft.x, 0);
            EXPECT_LE(q.uvBottomRight.x, 1);
            EXPECT_LT(q.uvTopLeft.y, q.uvBottomRight.y);  // atlas rows run down
        }
        EXPECT_LT(l.quads[0].max.x, l.quads[2].min.x + 1e-4f);  // left to right
    }
    // Blanks take space but draw nothing.
    EXPECT_EQ(f.Layout("a b", 1).quads.size(), 2u);
    // The atlas holds a distance field: inside the '8' it is high somewhere.
    const Glyph& g = f.GetGlyph('8');
    ASSERT_TRUE(g.visible);
    // Texture coordinates are fractions of the atlas; scaling by its size gives back the glyph's
    // texel box.
    int x0 = int(g.uvTopLeft.x * f.atlasWidth()), x1 = int(g.uvBottomRight.x * f.atlasWidth());
    int y0 = int(g.uvTopLeft.y * f.atlasHeight()), y1 = int(g.uvBottomRight.y * f.atlasHeight());
    int inside = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) inside += f.atlas()[size_t(y) * f.atlasWidth() + size_t(x)] > 128;
    EXPECT_GT(inside, 20);
    // The field falls with distance from the shape, so a wider outline needs a lower threshold.
    // Widths beyond the field's reach are held at that reach.
    EXPECT_LT(f.OutlineThreshold(0.1f), f.OutlineThreshold(0.f));
    EXPECT_EQ(f.OutlineThreshold(10.f), f.OutlineThreshold(f.sdfReach()));
}

TEST(RenderUtf8, DecodesAndReplacesMalformedBytes) {
    struct Case {
        const char* text;
        std::vector<uint32_t> expect;
    };
    // A malformed byte yields one U+FFFD and decoding resumes at the very next byte, which is why
    // '(' survives after a lone C3 and the surrogate gives three replacements.
    const Case cases[] = {
        {"A1", {'A', '1'}},
        {"\xC3\xA9", {0xE9}},                        // e acute
        {"\xE2\x82\xAC", {0x20AC}},                  // euro
        {"\xF0\x9F\x8E\x89", {0x1F389}},             // four bytes
        {"\xC3", {0xFFFD}},                          // cut short
        {"\xC3(", {0xFFFD, '('}},                    // bad continuation
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},              // overlong
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // surrogate
        {"\xFFx", {0xFFFD, 'x'}},
    };
    for (const Case& c : cases) EXPECT_EQ(Font::DecodeUtf8(c.text), c.expect) << c.text;
}

// The fast field against the analytic one of the font library, on glyphs with straight
// edges, curves, holes, thin parts and an icon: the same box, every value within a step.
TEST(RenderFont, GlyphFieldsMatchTheAnalyticField) {
    struct Case {
        const char* path;
        std::vector<uint32_t> codepoints;
    };
    const Case cases[] = {
        {Font::kDefaultPath, {'A', 'g', 'O', '@', '%', 'i', '8', 0xE6, 0xDF}},
        {Font::kIconPath, {0xF091, 0xF013, 0xF132}},
    };
    for (const Case& c : cases) {
        std::ifstream in(c.path, std::ios::binary);
        // A missing font fails the test but lets the other font still be compared.
        if (!in) {
            ADD_FAILURE() << "no font at " << c.path;
            continue;
        }
        // The extra parentheses stop this from parsing as a function declaration. The buffer must
        // outlive info, which points into it.
        std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        stbtt_fontinfo info;
        ASSERT_TRUE(stbtt_InitFont(&info, data.data(), 0)) << c.path;
        const float scale = stbtt_ScaleForMappingEmToPixels(&info, 48);
        for (uint32_t cp : c.codepoints) {
            // Index 0 means the font lacks the character.
            const int glyph = stbtt_FindGlyphIndex(&info, int(cp));
            ASSERT_NE(glyph, 0) << std::hex << cp;
            int w = 0, h = 0, xoff = 0, yoff = 0;
            // Padding 8, edge value 128, 16 levels per pixel: a point 8 pixels outside the edge
            // falls to 128 - 8 * 16 = 0.
            unsigned char* want = stbtt_GetGlyphSDF(&info, scale, glyph, 8, 128, 16.f, &w, &h, &xoff, &yoff);
            ASSERT_NE(want, nullptr);
            const GlyphSdf got = MakeGlyphSdf(info, scale, glyph, 8, 128, 16.f);
            EXPECT_EQ(got.width, w) << std::hex << cp;
            EXPECT_EQ(got.height, h) << std::hex << cp;
            EXPECT_EQ(got.xoff, xoff) << std::hex << cp;
            EXPECT_EQ(got.yoff, yoff) << std::hex << cp;
            // The pixel loop indexes both fields by one size, so it runs only when the sizes
            // agree.
            if (got.width == w && got.height == h) {
                int worst = 0, inside = 0;
                for (size_t i = 0; i < size_t(w * h); ++i) {
                    worst = std::max(worst, std::abs(int(want[i]) - int(got.pixels[i])));
                    // Counted so that two empty fields cannot pass as a match.
                    inside += got.pixels[i] >= 128;
                }
                EXPECT_LE(worst, 1) << std::hex << cp;
                EXPECT_GT(inside, 0) << std::hex << cp;
            }
            stbtt_FreeSDF(want, nullptr);
        }
    }
    // A blank has no field.
    stbtt_fontinfo info;
    std::ifstream in(Font::kDefaultPath, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(stbtt_InitFont(&info, data.data(), 0));
    const GlyphSdf blank = MakeGlyphSdf(info, 1.f, stbtt_FindGlyphIndex(&info, ' '), 8, 128, 16.f);
    EXPECT_EQ(blank.width, 0);
    EXPECT_TRUE(blank.pixels.empty());
}

TEST(RenderFont, BadFilesAreNamedInTheError) {
    std::string missing = ::testing::TempDir() + "no-such-font.ttf";
    std::string junk = ::testing::TempDir() + "junk-font.ttf";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(junk) << "this is not a font, just some text long enough";
    for (const std::string& path : {missing, junk}) {
        try {
            Font::Load(path);
            ADD_FAILURE() << "loaded " << path;
        } catch (const FontError& e) {
            // Searching backwards from position 0 can match only at the start, making this a
            // prefix test.
            EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
        }
    }
    std::remove(junk.c_str());
}

}  // namespace
}  // namespace pf
