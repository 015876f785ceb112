#pragma once
// A TrueType font baked at start into a signed-distance atlas (one channel, 0.5 on the
// glyph outline, rising inside), so one atlas draws crisp text at any size and gives
// outlines for free. Metrics are in em units (1 = the font size); the measuring and
// layout calls take the size in the caller's units: pixels for the UI, world units
// for labels in the scene. Needs no GL context.
//
// Icons: a second face (an icon font) may supply a few code points to the same atlas,
// so an icon is a character of a label and draws, outlines and scales like one. The
// fonts opened after SetIconFace carry them; without the icon file they draw as '?'.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace pf {

class FontError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Glyph {
    uint32_t codepoint = 0;
    float advance = 0;  // em
    Vec2 quadMin{0.f};  // em, from the pen on the baseline, y up
    Vec2 quadMax{0.f};
    Vec2 uvTopLeft{0.f};  // atlas coordinates of the quad's top-left corner
    Vec2 uvBottomRight{0.f};
    bool visible = false;  // false for blanks
};

enum class TextAlign { Left, Center, Right };

// One glyph placed by Font::Layout, in the caller's units, y up.
struct GlyphQuad {
    Vec2 min, max;
    Vec2 uvTopLeft, uvBottomRight;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    // The text block: x from alignment (left edge at 0, centre at 0 or right edge at 0),
    // y from 0 at the top of the first line down to -size.y.
    Vec2 min{0.f}, max{0.f};
    Vec2 size() const { return max - min; }
    int lines = 0;
};

class Font {
  public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr const char* kIconPath = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";

    // The icon face and the code points it supplies to every font opened from now on.
    static void SetIconFace(const std::string& path, std::vector<uint32_t> codepoints);

    // Reads and bakes the font; throws FontError("PATH: what is wrong").
    static std::shared_ptr<Font> Load(const std::string& path, int emPixels = 48);
    // The two halves of Load: Open reads and checks the file (fast, throws as Load
    // does); Bake builds the atlas and the glyph table (tens of milliseconds, on a few
    // threads; safe to run on another thread while nobody else uses the font).
    static std::shared_ptr<Font> Open(const std::string& path, int emPixels = 48);
    void Bake();
    ~Font();

    float ascent() const { return ascent_; }    // em above the baseline
    float descent() const { return descent_; }  // em below the baseline (negative)
    float lineHeight() const { return lineHeight_; }
    // Characters the atlas lacks draw as '?'. HasIcons: the icon face was read.
    bool hasIcons() const;
    bool HasGlyph(uint32_t codepoint) const { return glyphs_.count(codepoint) != 0; }
    const Glyph& GetGlyph(uint32_t codepoint) const;
    float Kerning(uint32_t left, uint32_t right) const;  // em

    // Width of the widest line and height of all lines ('\n' breaks lines).
    Vec2 MeasureText(std::string_view utf8, float size) const;
    TextLayout Layout(std::string_view utf8, float size, TextAlign align = TextAlign::Left) const;

    int atlasWidth() const { return atlasWidth_; }
    int atlasHeight() const { return atlasHeight_; }
    const std::vector<uint8_t>& atlas() const { return atlas_; }
    // Atlas value (0..1) a given width in em outside the outline; clamps at the reach
    // of the distance field (sdfReach em).
    float OutlineThreshold(float widthEm) const;
    float sdfReach() const;
    const std::string& path() const { return path_; }

    // UTF-8 to code points; malformed bytes become U+FFFD.
    static std::vector<uint32_t> DecodeUtf8(std::string_view text);

  private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    int emPixels_ = 48;
    float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    int atlasWidth_ = 0, atlasHeight_ = 0;
    std::vector<uint8_t> atlas_;
};

}  // namespace pf
