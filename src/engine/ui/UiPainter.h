#pragma once
// Draws a UiDrawList into whatever framebuffer and viewport are bound (the renderer's
// overlay pass), in list order. Each run of quads gets the lightest program that draws
// all of it: a CPU rasterizer pays for every branch of a shader on every pixel, so
// plain panels never sample glyphs or work out a border or the radial fill's angle (a
// plain shape in a run of detailed ones skips them), plain text pays for no outline or
// shadow, and a one-colour shape over the whole area (a dim, a fade) is just its colour. Needs the window's
// GL context; GPU objects are freed only while that context lives.

#include <cstddef>
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Shader.h"

namespace pf::ui {

class UiDrawList;
struct UiVertex;

class UiPainter {
  public:
    // Compiles the plain program (throws RenderError); the others are compiled when first
    // drawn with (a failing one logs and leaves its shapes out).
    UiPainter(bool gles, std::weak_ptr<void> context);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // `atlas`: the font's single-channel distance-field texture.
    void Draw(const UiDrawList& list, int width, int height, unsigned atlas);

  private:
    enum Variant {
        kPlain,
        kDetailed,
        kRadial,
        kGlyphs,
        kOutlined,
        kGlyphShadow,
        kShadowed,
        kFlat,
        kVariants
    };
    struct Program {
        Shader shader;
        int viewport = -1, atlas = -1;
        bool failed = false;
    };
    void Compile(Variant v);  // throws RenderError
    // `viewport`: the play area in pixels; a shape whose edges lie outside it is flat.
    static Variant VariantOf(const UiVertex& v, Vec2 viewport);
    // The one program that draws both alike, or kVariants. A plain shape is a detailed
    // or radial one without border or fill, so those take it in: every program change
    // costs a CPU rasterizer more than the few instructions a plain shape then skips.
    static Variant Joined(Variant a, Variant b);

    std::weak_ptr<void> context_;
    Program programs_[kVariants];
    bool gles_ = false;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t indexQuads_ = 0;
};

}  // namespace pf::ui
