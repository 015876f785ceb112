/*
 * Uploads the frame's quads into one vertex buffer and draws them in list order, with one draw
 * call for each run of quads that a single program can paint. VariantOf picks a program from a
 * quad's first vertex, Joined lets neighbours share one, and Compile builds a program when a run
 * first needs it. All variants come from the same two shader sources, with defines cutting out the
 * branches they do not use. The vertex array and buffers are made in the first Draw and reused.
 * Draw and the destructor return early once the context token has expired.
 */
#include "engine/ui/UiPainter.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/QuadIndices.h"
#include "engine/render/RenderError.h"
#include "engine/ui/UiDrawList.h"

namespace pf::ui {
namespace {

// Everything but the position is the same at the four corners of a quad: flat inputs
// cost a CPU rasterizer nothing per pixel, where each interpolated one costs a few
// operations on every pixel drawn.
const char* kVertex = R"glsl(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aColor2;
layout(location = 4) in vec4 aBorder;
layout(location = 5) in vec4 aShape;
layout(location = 6) in vec4 aParams;
layout(location = 7) in vec4 aFill;
layout(location = 8) in vec4 aShadow;
layout(location = 9) in vec4 aShadowShape;

uniform vec2 uViewport;

LINEAR out vec2 vLocal;
flat out vec4 vColor;
flat out vec4 vColor2;
flat out vec4 vBorder;
flat out vec4 vShape;
flat out vec4 vParams;
flat out vec4 vFill;
flat out vec4 vShadow;
flat out vec4 vShadowShape;

void main() {
    vLocal = aLocal;
    vColor = aColor;
    vColor2 = aColor2;
    vBorder = aBorder;
    vShape = aShape;
    vParams = aParams;
    vFill = aFill;
    vShadow = aShadow;
    vShadowShape = aShadowShape;
    gl_Position = vec4(aPosition / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)glsl";

// The output colour is not premultiplied: the shadow branch divides by the combined alpha to get
// back to that form. Distances are in pixels and negative inside the shape, so cover falls from 1
// to 0 as d goes from -soft to soft. A straight fill is worked out in pixels too: a shape 200 wide
// filled to 0.25 has its edge 50 from the origin side, where the result is 0.5, and it reaches 1
// or 0 half a pixel to either side.
const char* kFragment = R"glsl(
LINEAR in vec2 vLocal;
flat in vec4 vColor;
flat in vec4 vColor2;
flat in vec4 vBorder;
flat in vec4 vShape;
flat in vec4 vParams;
flat in vec4 vFill;
flat in vec4 vShadow;
flat in vec4 vShadowShape;

uniform sampler2D uAtlas;

layout(location = 0) out vec4 fragColor;

const float kTau = 6.28318530718;

// Signed distance to a rounded box of half size b and corner radius r.
float RoundBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

#if defined(FILLS)
// How much of this pixel the fill shows, 0..1, softened over about a pixel.
float FillCover(vec2 p, vec2 hs, float method, float amount, float origin, float clockwise) {
    if (method < 0.5 || amount >= 1.0) return 1.0;
#if defined(RADIAL)
    // Radial: the angle from the origin's direction, growing clockwise on screen.
    vec2 dir = origin < 0.5 ? vec2(0.0, -1.0) : origin < 1.5 ? vec2(1.0, 0.0) : origin < 2.5 ? vec2(0.0, 1.0) : vec2(-1.0, 0.0);
    float a = atan(p.x * dir.y - p.y * dir.x, dot(p, dir));
    if (clockwise < 0.5) a = -a;
    float f = fract(a / kTau + 1.0);
    float arc = length(p) * kTau;
    return clamp((amount - f) * arc + 0.5, 0.0, 1.0) * clamp(f * arc + 0.5, 0.0, 1.0);
#else
    bool horizontal = method < 1.5;
    float extent = horizontal ? 2.0 * hs.x : 2.0 * hs.y;
    float along = (horizontal ? p.x + hs.x : p.y + hs.y);
    if (origin > 0.5) along = extent - along;
    return clamp(amount * extent - along + 0.5, 0.0, 1.0);
#endif
}
#endif

void main() {
    vec4 c;
#if defined(FLAT)
    c = vColor;
#elif defined(GLYPHS)
    // Plain text: the body only. The atlas value's change across a pixel comes with the quad.
    float aa = vParams.w;
    c = vec4(vColor.rgb, vColor.a * smoothstep(0.5 - aa, 0.5 + aa, texture(uAtlas, vLocal).r));
#elif defined(OUTLINED)
    float dist = texture(uAtlas, vLocal).r;
    float aa = vParams.w;
    float body = smoothstep(0.5 - aa, 0.5 + aa, dist);
    float outer = smoothstep(vParams.y - aa, vParams.y + aa, dist);
    c = vec4(mix(vColor2.rgb, vColor.rgb, body), mix(vColor2.a, vColor.a, body) * outer);
#elif defined(GLYPH_SHADOW)
    float aa = vParams.w;
    float dist = texture(uAtlas, vLocal).r;
    c = vec4(vColor.rgb, vColor.a * smoothstep(vParams.y - vParams.z - aa, vParams.y + aa, dist));
#else
    vec2 p = vLocal;
    vec2 hs = vShape.xy;
    float soft = vShape.w;
    float d = RoundBox(p, hs, vShape.z);
    float cover = 1.0 - smoothstep(-soft, soft, d);
    float t = clamp(p.y / max(2.0 * hs.y, 1e-4) + 0.5, 0.0, 1.0);
    c = mix(vColor2, vColor, t);
#if defined(FILLS) || defined(SHADOW)
    float bw = vParams.y;
    if (bw > 0.0) {
        float inBorder = smoothstep(-bw - 0.75, -bw + 0.75, d);
        c = mix(c, vBorder, inBorder);
    }
#endif
#if defined(FILLS)
    cover *= FillCover(p, hs, vParams.z, vParams.w, vFill.x, vFill.y);
#endif
    c.a *= cover;
#if defined(SHADOW)
    // The shape over its shadow, as two blended layers would give.
    float ss = vShadowShape.z;
    float sa = vShadow.a * (1.0 - smoothstep(-ss, ss, RoundBox(p - vShadowShape.xy, hs, vShape.z)));
    float a = c.a + sa * (1.0 - c.a);
    c = vec4((c.rgb * c.a + vShadow.rgb * (sa * (1.0 - c.a))) / max(a, 1e-4), a);
#endif
#endif
    if (c.a < 0.002) discard;
    fragColor = c;
}
)glsl";

}  // namespace

// The plain program is built here so that a failure reaches the caller as an exception; Draw
// catches the failures of the others.
UiPainter::UiPainter(bool gles, std::weak_ptr<void> context) : context_(std::move(context)), gles_(gles) {
    Compile(kPlain);
}

void UiPainter::Compile(Variant v) {
    // Both tables are indexed by Variant, so their order must follow the enum. Radial needs FILLS
    // as well, because RADIAL just swaps the body of FillCover.
    static const char* const kNames[kVariants] = {"ui",          "ui-detailed", "ui-radial",
                                                  "ui-glyphs",   "ui-outlined", "ui-glyph-shadow",
                                                  "ui-shadowed", "ui-flat"};
    static const char* const kDefines[kVariants] = {"",
                                                    "#define FILLS 1\n",
                                                    "#define FILLS 1\n#define RADIAL 1\n",
                                                    "#define GLYPHS 1\n",
                                                    "#define OUTLINED 1\n",
                                                    "#define GLYPH_SHADOW 1\n",
                                                    "#define SHADOW 1\n",
                                                    "#define FLAT 1\n"};
    // Positions are flat on screen: nothing to correct for perspective (ES has no qualifier for it).
    const std::string defines =
        std::string(gles_ ? "#define LINEAR\n" : "#define LINEAR noperspective\n") + kDefines[v];
    Program& p = programs_[v];
    p.shader = Shader(kNames[v], gles_, kVertex, kFragment, defines);
    p.viewport = p.shader.Location("uViewport");
    // Programs that sample no texture have no active uAtlas, so the location is -1 and Draw leaves
    // it unset.
    p.atlas = p.shader.Location("uAtlas");
}

UiPainter::~UiPainter() {
    if (context_.expired()) return;  // the context took its objects with it
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    for (Program& p : programs_) p.shader.Release();
}

// The kind and fill method are small whole numbers stored as floats, so they are compared at the
// halves between them. All four corners carry the same parameters, so any one of them would give
// the same answer.
UiPainter::Variant UiPainter::VariantOf(const UiVertex& v, Vec2 viewport) {
    if (v.params.x > float(UiPrimitive::Glyph) + 0.5f) return kGlyphShadow;
    if (v.params.x > 0.5f) return v.params.y < 0.5f ? kOutlined : kGlyphs;
    // A mask filled to 1 hides nothing, so such a shape goes on to the cheaper tests below.
    bool filled = v.params.z > 0.5f && v.params.w < 1.f;
    if (filled && v.params.z > float(FillMethod::Vertical) + 0.5f) return kRadial;
    // Tested before the border: the shadowed program can draw a border too, while the detailed one
    // knows no shadow.
    if (v.shadow.w > 0.f) return kShadowed;
    if (filled || v.params.y > 0.f) return kDetailed;
    // One colour, square corners and the edge's blur outside every pixel centre: each
    // pixel it reaches is that colour.
    if (v.shape.z <= 0.f && v.color == v.color2 && UiDrawList::EdgesBeyond(v, {Vec2(0.f), viewport}))
        return kFlat;
    return kPlain;
}

// Returning kVariants means the run must end. Detailed, radial and shadowed each lack something
// the others need, so two of them never join; each can take in just plain shapes.
UiPainter::Variant UiPainter::Joined(Variant a, Variant b) {
    if (a == b) return a;
    if (a == kPlain && (b == kDetailed || b == kRadial || b == kShadowed)) return b;
    if (b == kPlain && (a == kDetailed || a == kRadial || a == kShadowed)) return a;
    return kVariants;
}

void UiPainter::Draw(const UiDrawList& list, int width, int height, unsigned atlas) {
    if (list.empty() || width <= 0 || height <= 0 || context_.expired()) return;
    // Done once. The vertex array remembers the attribute layout and the index buffer, so later
    // frames need to bind just the array to get both back.
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        const GLsizei stride = sizeof(UiVertex);
        // With a buffer bound, the pointer argument is a byte offset into it. The call also
        // records which GL_ARRAY_BUFFER is bound, so vbo_ has to be bound before these run.
        auto attr = [&](GLuint loc, GLint n, size_t offset) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
        };
        // Locations and component counts must match the layout lines of the vertex shader; a new
        // UiVertex field needs an entry in both places.
        attr(0, 2, offsetof(UiVertex, position));
        attr(1, 2, offsetof(UiVertex, local));
        attr(2, 4, offsetof(UiVertex, color));
        attr(3, 4, offsetof(UiVertex, color2));
        attr(4, 4, offsetof(UiVertex, border));
        attr(5, 4, offsetof(UiVertex, shape));
        attr(6, 4, offsetof(UiVertex, params));
        attr(7, 4, offsetof(UiVertex, fill));
        attr(8, 4, offsetof(UiVertex, shadow));
        attr(9, 4, offsetof(UiVertex, shadowShape));
        // The index buffer binding belongs to the bound vertex array, so this must come while vao_
        // is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    }
    glBindVertexArray(vao_);
    const size_t quads = list.quadCount();
    EnsureQuadIndices(ibo_, indexQuads_, quads);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // A fresh store each frame lets the driver keep drawing from the old one.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices().size() * sizeof(UiVertex)),
                 list.vertices().data(), GL_STREAM_DRAW);
    // Unit 0 is the one the uAtlas sampler is set to below.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas);
    // Uniforms stay with their program, but the size may differ from the last call, so each
    // program used gets them once per Draw.
    bool ready[kVariants] = {};
    const std::vector<UiVertex>& vs = list.vertices();
    const Vec2 viewport{float(width), float(height)};
    // Grows a run from `first` for as long as one program can draw it. Plain, detailed, plain,
    // radial gives two calls: the first three quads as detailed, then the radial one. Quads are
    // never reordered, since later ones must blend over earlier ones.
    for (size_t first = 0; first < quads;) {
        Variant variant = VariantOf(vs[first * 4], viewport);
        size_t end = first + 1;
        for (; end < quads; ++end) {
            Variant joined = Joined(variant, VariantOf(vs[end * 4], viewport));
            if (joined == kVariants) break;
            // The run takes the joined variant, so a run that starts plain may become detailed and
            // then no longer accept a radial quad.
            variant = joined;
        }
        Program& p = programs_[variant];
        // The flag keeps a program that failed from being compiled again, and logged again, on
        // every frame.
        if (!p.shader.id() && !p.failed) {
            try {
                Compile(variant);
            } catch (const RenderError& e) {
                p.failed = true;
                Log::Error(Str("ui: ", e.what()));
            }
        }
        // The whole run is left out, including plain quads that had joined it, and drawing goes on
        // with the next run.
        if (p.failed) {
            first = end;
            continue;
        }
        p.shader.Use();
        if (!ready[variant]) {
            ready[variant] = true;
            glUniform2f(p.viewport, float(width), float(height));
            if (p.atlas >= 0) glUniform1i(p.atlas, 0);
        }
        // Each quad uses six indices and the start is given in bytes: a run from quad 3 begins at
        // 3 * 6 * 4 = 72.
        glDrawElements(GL_TRIANGLES, GLsizei((end - first) * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(first * 6 * sizeof(uint32_t)));
        first = end;
    }
    // Unbinding keeps a later index buffer binding elsewhere from changing this vertex array.
    glBindVertexArray(0);
}

}  // namespace pf::ui
