// Index
//   [SECTION] Set-up and tear-down
//   [SECTION] Frame
//   [SECTION] Meshes
//   [SECTION] Blob shadows
//   [SECTION] Ribbons: lines and trails
//   [SECTION] Particles and text
//   [SECTION] Read-back and overlays

#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Interpolator.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderError.h"
#include "engine/render/RenderList.h"
#include "engine/render/ShaderSource.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/Window.h"

namespace pf {

// One queued draw: a run of a renderer's sub-meshes sharing a material. It borrows its pointers,
// so renderers, materials and cache entries must stay put until the drawing is done.
struct Renderer::MeshDraw {
    const MeshRenderer* renderer;
    Mat4 model;
    const GpuMeshCache::Entry* gpu;
    SubMesh subMesh;
    const Material* material;
    float depth;  // of the bounds' centre along the view
    float reach;  // the bounds' radius
    bool visible;  // false: outside the view, kept for its shadow
};

namespace {

using Planes = std::array<Vec4, 6>;

// Takes the planes from the rows of the view-projection matrix: a point is inside when its clip x,
// y and z lie between -w and w, and x >= -w is row 3 + row 0 applied to the point. Normals point
// inwards. The z pair assumes GL's -w to w depth range.
Planes FrustumPlanes(const Mat4& m) {
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Planes p = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    // Unit normals turn the plane equation into a world distance, which SphereVisible compares
    // with a radius.
    for (Vec4& v : p) v /= std::max(glm::length(Vec3(v)), 1e-12f);
    return p;
}

// Rejects only a sphere wholly outside one plane: radius 2 with its centre 1.5 outside gives -1.5,
// not below -2, so it stays. Near a corner an unseen one may pass, which merely costs a draw.
bool SphereVisible(const Planes& planes, Vec3 c, float r) {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
}

// The longest axis column: scale (1, 3, 1) gives 3, so the bounding sphere still encloses the
// stretched mesh.
float MaxScale(const Mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

}  // namespace

// [SECTION] Set-up and tear-down ------------------------------------------------------

namespace {

// A font whose bake was started before there was a renderer to take it.
struct PreparedFont {
    std::shared_ptr<Font> font;
    // Comes from std::async, so destroying it blocks until the bake is done.
    std::future<void> bake;
};
std::mutex g_preparedMutex;
std::optional<PreparedFont> g_prepared;

// Opens the interface font (throws FontError) and starts its bake on another thread.
PreparedFont OpenAndBake() {
    std::shared_ptr<Font> font = Font::Open(Font::kDefaultPath);
    // The task holds its own shared_ptr, so the font lives until the bake ends. Wait for the
    // future before reading the font.
    return {font, std::async(std::launch::async, [font] { font->Bake(); })};
}

}  // namespace

// Gives the bake a head start before a Renderer exists. The file is opened on the calling thread,
// and the lock is held only for the hand-over.
void Renderer::PrepareFont() {
    try {
        PreparedFont prepared = OpenAndBake();
        std::lock_guard lock(g_preparedMutex);
        g_prepared = std::move(prepared);
    } catch (const FontError&) {
        // the renderer opens it again and says why
    }
}

// Takes the prepared font or opens one, then compiles the first shader, so the GL context must be
// current. The bake is not waited for: its future stays in fontBake_ until EnsureFont needs the
// atlas.
Renderer::Renderer(Scene& scene, Window& window)
    : scene_(scene), window_(window), context_(window.contextToken()) {
    // A bad font file fails here; the slow atlas bake overlaps the shader set-up and the
    // first frame's meshes, or started earlier still.
    std::optional<PreparedFont> prepared;
    {
        std::lock_guard lock(g_preparedMutex);
        prepared.swap(g_prepared);
    }
    if (!prepared) prepared = OpenAndBake();
    font_ = std::move(prepared->font);
    fontBake_ = std::move(prepared->bake);
    // The plain lit variant now, so a shader the driver rejects fails here; the others
    // as the scene first needs them.
    meshPrograms_[0] = std::make_unique<MeshProgram>(MakeMeshProgram("mesh", ""));
    dotProgram_.name = "sprite";
    shadowProgram_.name = "shadow";
    shadowProgram_.defines = "#define SHADOW 1\n";
    textProgram_.name = "text";
    textProgram_.defines = "#define TEXT 1\n";

    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        // A constructor that throws does not run the destructor, so GL objects are freed here.
        ReleaseGpu();
        throw RenderError(Str("render: GL error 0x", std::hex, e, " while setting up"));
    }
}

// Compiles one variant and looks its uniforms up once. A RenderError goes to the caller: the
// constructor lets it out, while MeshProgramFor turns it into a skipped variant.
Renderer::MeshProgram Renderer::MakeMeshProgram(const char* name, const char* defines) {
    MeshProgram p{};
    p.shader =
        Shader(name, window_.gles(), ShaderSource::MeshVertex(), ShaderSource::MeshFragment(), defines);
    const Shader& m = p.shader;
    p.model = m.Location("uModel");
    p.normalMatrix = m.Location("uNormalMatrix");
    p.viewProj = m.Location("uViewProj");
    p.wave = m.Location("uWave");
    p.baseColor = m.Location("uBaseColor");
    p.emissive = m.Location("uEmissive");
    p.surface = m.Location("uSurface");
    p.cameraPos = m.Location("uCameraPos");
    p.lightDir = m.Location("uLightDir");
    p.lightColor = m.Location("uLightColor");
    p.ambientSky = m.Location("uAmbientSky");
    p.ambientGround = m.Location("uAmbientGround");
    p.fogColor = m.Location("uFogColor");
    p.fog = m.Location("uFog");
    return p;
}

// Maps a material to feature bits, which also index meshPrograms_. An unlit material returns
// before rim and vertex lighting are looked at, so waves, unlit and rim 0.5 give kWaves | kUnlit
// and share the program of the same material without rim.
int Renderer::MeshVariantOf(const Material& m) {
    int v = m.waveAmplitude > 0 ? kWaves : 0;
    if (m.vertexColors) v |= kVertexColors;
    if (m.unlit) return v | kUnlit;
    if (m.vertexLighting && !m.doubleSided) v |= kVertexLit;
    return m.rim > 0 ? v | kRim : v;
}

// Compiles a variant on first use and returns null if that failed, in which case DrawMeshes skips
// the draw. The failed flag keeps a rejected variant from being compiled and logged again for each
// mesh.
Renderer::MeshProgram* Renderer::MeshProgramFor(int variant) {
    if (meshPrograms_[variant] || meshProgramFailed_[variant]) return meshPrograms_[variant].get();
    std::string name = "mesh", defines;
    const std::pair<int, const char*> features[] = {
        {kWaves, "WAVES"}, {kUnlit, "UNLIT"}, {kRim, "RIM"}, {kVertexColors, "VERTEX_COLORS"},
        {kVertexLit, "VERTEX_LIT"}};
    for (auto [bit, define] : features)
        if (variant & bit) {
            // For kWaves | kRim the name becomes mesh-WAVES-RIM, with one define line for each.
            name += Str("-", define);
            defines += Str("#define ", define, " 1\n");
        }
    try {
        meshPrograms_[variant] = std::make_unique<MeshProgram>(MakeMeshProgram(name.c_str(), defines.c_str()));
    } catch (const RenderError& e) {
        meshProgramFailed_[variant] = true;
        Log::Error(Str("render: ", e.what()));
    }
    return meshPrograms_[variant].get();
}

// Compiles a sprite program on first use and tells whether it is usable. A failure is logged once;
// after that DrawSprites drops the program's batches.
bool Renderer::EnsureSpriteProgram(SpriteProgram& p) {
    if (p.shader.id() || p.failed) return !p.failed;
    try {
        p.shader = Shader(p.name, window_.gles(), ShaderSource::SpriteVertex(), ShaderSource::SpriteFragment(),
                          p.defines);
    } catch (const RenderError& e) {
        p.failed = true;
        Log::Error(Str("render: ", e.what()));
        return false;
    }
    p.viewProj = p.shader.Location("uViewProj");
    p.font = p.shader.Location("uFont");
    return true;
}

Renderer::~Renderer() {
    if (fontBake_.valid()) fontBake_.wait();
    // With the token expired there is no context left to call GL in, so nothing is deleted.
    if (!context_.expired()) ReleaseGpu();
}

// Finishes the font on first need: waits for the bake, then uploads the atlas. It has to run on
// the thread that holds the GL context.
void Renderer::EnsureFont() const {
    if (!fontBake_.valid()) return;
    // Rethrows what the bake threw and leaves the future invalid, so later calls return at the
    // test above.
    fontBake_.get();
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    // Rows are unpadded, one byte a texel; under GL's default alignment of 4, a 510-wide atlas
    // would be read as 512 bytes a row and come out slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_->atlasWidth(), font_->atlasHeight(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, font_->atlas().data());
    // GL's default minifying filter expects mipmaps, and without them the texture would count as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

std::shared_ptr<const Font> Renderer::sharedFont() const {
    EnsureFont();
    return font_;
}

unsigned Renderer::fontTexture() const {
    EnsureFont();
    return fontTexture_;
}

// Needs the context current. A failing constructor calls it too, so it copes with parts not made
// yet, such as null mesh programs and a zero font texture.
void Renderer::ReleaseGpu() {
    for (auto& p : meshPrograms_)
        if (p) p->shader.Release();
    dotProgram_.shader.Release();
    shadowProgram_.shader.Release();
    textProgram_.shader.Release();
    meshes_.Release();
    shadowBatch_.Release();
    worldBatch_.Release();
    textBatch_.Release();
    topBatch_.Release();
    sceneTarget_.Release();
    resolveTarget_.Release();
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    fontTexture_ = 0;
}

// Lets the interpolators of the stepped scene take their sample; RenderMatrix later asks them for
// a pose between steps.
void Renderer::FixedStep(Scene& scene, float) {
    for (Interpolator* ip : RenderList<Interpolator>::items())
        if (&ip->scene() == &scene) ip->Sample();
}

// The matrix to draw an object with. Inverse(live) takes the object into its interpolator's frame,
// and drawn puts it back at the blended pose. With the interpolator live at x = 2 but drawn at
// 1.5, an unrotated child at x = 5 is drawn at 4.5. Scale stays in m.
Mat4 Renderer::RenderMatrix(const Transform& t) {
    Mat4 m = t.localToWorldMatrix();
    Interpolator* ip = t.gameObject().GetComponentInParent<Interpolator>();
    if (!ip || !ip->isActiveAndEnabled()) return m;
    Vec3 p;
    Quat q;
    if (!ip->PoseAt(scene_.interpolation(), p, q)) return m;
    const Transform& it = ip->transform();
    Mat4 live = glm::translate(Mat4(1.f), it.position()) * glm::mat4_cast(it.rotation());
    Mat4 drawn = glm::translate(Mat4(1.f), p) * glm::mat4_cast(q);
    return drawn * glm::inverse(live) * m;
}

// [SECTION] Frame ---------------------------------------------------------------------

void Renderer::Render() {
    // One frame: choose the window or an offscreen target, clear it, draw the scene, copy it to
    // the window if needed, then run the overlays. Presenting is left to others, so ReadFrame can
    // call this again for the same frame.
    if (context_.expired()) return;
    stats_ = {};
    while (glGetError() != GL_NO_ERROR) {
    }
    PixelRect area = window_.playArea();
    float scale = window_.renderScale();
    // An area of 1280 x 720 at scale 0.5 gives 640 x 360; the minimum of 1 covers an empty area.
    int iw = std::max(1, int(std::lround(float(area.width) * scale)));
    int ih = std::max(1, int(std::lround(float(area.height) * scale)));
    // Samples are used at full size only, since GL cannot resolve and scale in one blit.
    int samples = iw == area.width && ih == area.height ? window_.msaaSamples() : 0;
    // A full-resolution scene without samples goes straight into the window: a copy
    // of the whole play area per frame is a large share of a CPU rasterizer's frame.
    bool direct = samples == 0 && iw == area.width && ih == area.height && window_.hasDepth();
    if (direct) {
        sceneTarget_.Release();
        resolveTarget_.Release();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } else if (sceneTarget_.Ensure(iw, ih, samples)) {
        sceneTarget_.Bind();
    } else {
        return;
    }

    Vec3 bg = backgroundColor();
    // Straight into the window the clear covers the bars too: they take the background colour.
    if (direct) glViewport(0, 0, window_.drawableWidth(), window_.drawableHeight());
    else glViewport(0, 0, iw, ih);
    // glClear obeys the scissor and the write masks, which may have been changed since the last
    // frame, so each is reset first.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(bg.x, bg.y, bg.z, 1.f);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (direct) glViewport(area.x, area.y, area.width, area.height);

    bool covered = false;
    // An overlay that covers the area makes the scene pass needless; the clear and the overlays
    // still run.
    for (const OverlayEntry& o : overlays_) covered = covered || (o.covers && o.covers(area.width, area.height));
    Camera* cam = Camera::main();
    if (!covered && cam && &cam->scene() == &scene_ && cam->isActiveAndEnabled()) DrawScene(*cam);

    // Into the window, unless drawn there: straight from the scene buffer, or through a
    // single-sampled copy where a multisampled one cannot be resolved away from the
    // origin (OpenGL ES).
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!direct) {
        bool bars = area.x != 0 || area.y != 0 || area.width != window_.drawableWidth() ||
                    area.height != window_.drawableHeight();
        if (bars) {
            // The bars around the play area take the background colour.
            glViewport(0, 0, window_.drawableWidth(), window_.drawableHeight());
            glClearColor(bg.x, bg.y, bg.z, 1.f);
            // Clears the whole window, as the blit below then overwrites the play area.
            glClear(GL_COLOR_BUFFER_BIT);
        }
        // With a bar at the left, say area.x = 160, the samples are resolved at (0, 0) in the
        // copy, which then goes to x = 160.
        if (sceneTarget_.samples() > 0 && (area.x != 0 || area.y != 0)) {
            if (resolveTarget_.Ensure(iw, ih, 0)) {
                sceneTarget_.BlitTo(resolveTarget_.framebuffer(), {0, 0, iw, ih});
                resolveTarget_.BlitTo(0, area);
                stats_.drawCalls++;
            }
        } else {
            sceneTarget_.BlitTo(0, area);
        }
        stats_.drawCalls++;
    }

    if (!overlays_.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(area.x, area.y, area.width, area.height);
        glEnable(GL_SCISSOR_TEST);
        glScissor(area.x, area.y, area.width, area.height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        auto overlays = overlays_;  // an overlay may remove itself
        for (const OverlayEntry& o : overlays) o.draw(area.width, area.height);
        glDisable(GL_SCISSOR_TEST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // ReadFrame compares this with the window's count to tell whether the back buffer still holds
    // this frame.
    renderedAt_ = window_.presentCount();
    hasFrame_ = true;

    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        // Errors are all counted, but only a frame's first is logged, and only during the first
        // ten frames, so a recurring one cannot flood the log.
        if (stats_.glErrors++ == 0 && frames_ < 10) Log::Error(Str("render: GL error 0x", std::hex, e));
    }
    // Done after drawing, when no MeshDraw points into the cache any more.
    if (++frames_ % 240 == 0) meshes_.Sweep();
}

// Opaque meshes go first and write depth. Blended passes follow, tested against that depth: blob
// shadows, transparent meshes, ribbons with particles, text, and last the text that ignores depth.
// The camera values stored at the top are read by the mesh, ribbon, particle and text code, so
// they must be set before any of it runs.
void Renderer::DrawScene(Camera& cam) {
    Mat4 view = cam.viewMatrix();
    viewProj_ = cam.projectionMatrix() * view;
    const Transform& ct = cam.transform();
    cameraPos_ = ct.position();
    cameraRight_ = ct.right();
    cameraUp_ = ct.up();
    cameraForward_ = ct.forward();
    orthographic_ = cam.orthographic;
    Planes planes = FrustumPlanes(viewProj_);

    // Gather: one draw per visible sub-mesh.
    std::vector<MeshDraw> opaque, transparent;
    for (MeshRenderer* r : RenderList<MeshRenderer>::items()) {
        if (&r->scene() != &scene_ || !r->mesh || r->mesh->indices.empty()) continue;
        Mat4 model = RenderMatrix(r->transform());
        const Bounds& b = r->mesh->bounds();
        Vec3 center = Vec3(model * Vec4(b.center(), 1.f));
        const float reach = glm::length(b.extents()) * MaxScale(model);
        bool visible = SphereVisible(planes, center, reach);
        // An unseen mesh may still drop a shadow into view, so one with a blob is kept but marked
        // invisible.
        if (!visible) {
            stats_.meshesCulled++;
            if (!r->shadowBlob) continue;
        }
        // Its address goes into the MeshDraw, so a later Get in this loop must not move existing
        // entries.
        const GpuMeshCache::Entry& gpu = meshes_.Get(r->mesh);
        float depth = glm::dot(center - cameraPos_, cameraForward_);
        // Neighbouring sub-meshes that share a material go in one draw.
        int count = r->mesh->subMeshCount();
        for (int i = 0; i < count;) {
            SubMesh sm = r->mesh->subMesh(i);
            const Material& mat = r->MaterialFor(i);
            // Materials are compared by address, which catches the repeated last one: with 2
            // materials and 4 sub-meshes, 0 is one draw and 1 to 3 another. Only the count grows,
            // so merged sub-meshes must lie back to back in the index buffer.
            int j = i + 1;
            for (; j < count && &r->MaterialFor(j) == &mat; ++j)
                sm.indexCount += r->mesh->subMesh(j).indexCount;
            i = j;
            if (sm.indexCount == 0) continue;
            (mat.transparent() ? transparent : opaque).push_back({r, model, &gpu, sm, &mat, depth, reach, visible});
        }
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    // No winding has the value 0, so the first mesh sets glFrontFace whatever was left there.
    frontFace_ = 0;

    // Backdrops first, then near to far, so the depth test spares the pixel work hidden
    // behind what is drawn first. By the far side of the bounds: a surface around
    // everything (the sea) has its centre among the pieces but is seen behind them all.
    std::stable_sort(opaque.begin(), opaque.end(), [](const MeshDraw& a, const MeshDraw& b) {
        if (a.renderer->backdrop != b.renderer->backdrop) return a.renderer->backdrop;
        // A surface at depth 20 with reach 100 sorts at 120, after a piece at 30 + 2. Ties keep
        // the gathered order, which leaves a renderer's sub-meshes side by side for BuildShadows.
        return a.depth + a.reach < b.depth + b.reach;
    });
    DrawMeshes(opaque, view, window_.softwareRenderer());

    glEnable(GL_BLEND);
    // Alpha has its own factors, so over the cleared 1 it stays 1: 0.3 + 1 * 0.7.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Opaque surfaces still hide blended ones, but blended ones do not hide each other; drawing
    // order settles that.
    glDepthMask(GL_FALSE);

    shadowBatch_.Clear();
    BuildShadows(opaque);
    BuildShadows(transparent);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.f, -2.f);
    DrawSprites(shadowBatch_, shadowProgram_, true);
    glDisable(GL_POLYGON_OFFSET_FILL);

    // Blending needs what lies behind drawn first. Whole draws are ordered by the centre of their
    // bounds, not triangle by triangle.
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });
    DrawMeshes(transparent, view, false);

    worldBatch_.Clear();
    textBatch_.Clear();
    topBatch_.Clear();
    BuildLines();
    BuildTrails();
    BuildParticles();
    BuildTexts();
    DrawSprites(worldBatch_, dotProgram_, true);
    DrawSprites(textBatch_, textProgram_, true);
    DrawSprites(topBatch_, textProgram_, false);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

// [SECTION] Meshes --------------------------------------------------------------------

void Renderer::UseMeshProgram(MeshProgram& p) {
    p.shader.Use();
    // Uniforms stay with their program object, so coming back to a program within a pass needs
    // only Use. DrawMeshes clears frameSet at the start of each pass.
    if (p.frameSet) return;
    p.frameSet = true;
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &viewProj_[0][0]);
    glUniform3fv(p.cameraPos, 1, &cameraPos_[0]);
    // The shader gets the opposite of lighting.direction, which must not be zero, as normalize
    // would divide by its length.
    Vec3 toLight = -glm::normalize(lighting.direction);
    glUniform3fv(p.lightDir, 1, &toLight[0]);
    Vec3 lightColor = lighting.color * lighting.intensity;
    glUniform3fv(p.lightColor, 1, &lightColor[0]);
    glUniform3fv(p.ambientSky, 1, &lighting.ambientSky[0]);
    glUniform3fv(p.ambientGround, 1, &lighting.ambientGround[0]);
    glUniform3fv(p.fogColor, 1, &fog.color[0]);
    // Start 10 and end 60 send 1 / 50 = 0.02. The range test also prevents a division by zero.
    if (fog.enabled && fog.end > fog.start)
        glUniform4f(p.fog, fog.start, 1.f / (fog.end - fog.start), fog.height,
                    std::max(fog.heightFalloff, 0.f));
    else
        glUniform4f(p.fog, 0, 0, 0, 0);
}

// Draws the list in the order given, changing program, winding, culling and vertex array only when
// a draw needs another. It expects face culling on at entry and leaves it on.
void Renderer::DrawMeshes(std::vector<MeshDraw>& draws, const Mat4& view, bool handOver) {
    if (draws.empty()) return;
    // A CPU rasterizer sets triangles up on this thread and fills them on its own
    // threads only once they are flushed: flushing after the backdrops (or half-way,
    // without any) lets those threads fill them while this one sets up the rest.
    size_t flushAt = 0, sent = 0;
    if (handOver) {
        size_t all = 0, backdrops = 0;
        for (const MeshDraw& d : draws) {
            if (!d.visible) continue;
            all += d.subMesh.indexCount;
            if (d.renderer->backdrop) backdrops += d.subMesh.indexCount;
        }
        // Backdrops are sorted first, so counting indices up to their total finds the point just
        // after them. With none and 1200 indices in all, the flush comes once 600 are sent.
        flushAt = backdrops > 0 ? backdrops : all / 2;
    }
    for (auto& p : meshPrograms_)
        if (p) p->frameSet = false;
    MeshProgram* program = nullptr;
    float now = float(Time::unscaledTime);

    bool culling = true;
    unsigned vao = 0;
    for (const MeshDraw& d : draws) {
        if (!d.visible) continue;
        const Material& mat = *d.material;
        const int variant = MeshVariantOf(mat);
        MeshProgram* want = MeshProgramFor(variant);
        if (!want) continue;
        if (program != want) UseMeshProgram(*(program = want));
        const MeshProgram& p = *program;
        glUniformMatrix4fv(p.model, 1, GL_FALSE, &d.model[0][0]);
        // The inverse transpose keeps normals at right angles to the surface under uneven scale:
        // (2, 1, 1) halves a normal's x, so the result need not be unit length.
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.model)));
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
        glUniform4fv(p.baseColor, 1, &mat.baseColor[0]);
        glUniform3fv(p.emissive, 1, &mat.emissive[0]);
        glUniform4f(p.surface, mat.specular, std::max(mat.shininess, 1.f), mat.rim, 0.f);
        if (variant & kWaves) {
            // Radians per unit of length: a wave length of 2 gives about 3.14. One near zero gives
            // 0 instead of a huge number.
            float k = mat.waveLength > 1e-3f ? 6.2831853f / mat.waveLength : 0.f;
            glUniform4f(p.wave, mat.waveAmplitude, k, mat.waveSpeed, now);
        }

        // The view mirrors z, so outward faces usually reach the screen clockwise; a
        // mirrored object flips them back.
        int front = glm::determinant(glm::mat3(view * d.model)) < 0 ? GL_CW : GL_CCW;
        if (front != frontFace_) glFrontFace(GLenum(frontFace_ = front));
        // Equal means the present state is wrong, since a double-sided material needs culling off.
        if (mat.doubleSided == culling) {
            culling = !mat.doubleSided;
            culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        }
        if (d.gpu->vao != vao) glBindVertexArray(vao = d.gpu->vao);
        glDrawElements(GL_TRIANGLES, GLsizei(d.subMesh.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(d.subMesh.firstIndex) * sizeof(uint32_t)));
        stats_.drawCalls++;
        stats_.meshesDrawn++;
        stats_.triangles += d.subMesh.indexCount / 3;
        // The count stops once it reaches flushAt, so there is one flush: with flushAt 600, draws
        // of 300 and 600 trigger it and later ones do not.
        if (flushAt > 0 && sent < flushAt && (sent += d.subMesh.indexCount) >= flushAt) glFlush();
    }
    // The element buffer binding belongs to the bound vertex array, so a later bind, as in
    // EnsureQuadIndices, must not find this mesh's array still in place.
    glBindVertexArray(0);
    if (!culling) glEnable(GL_CULL_FACE);
}

// [SECTION] Blob shadows --------------------------------------------------------------

void Renderer::BuildShadows(const std::vector<MeshDraw>& draws) {
    // Only the last renderer is remembered, so the draws of one renderer must be adjacent in the
    // list.
    const MeshRenderer* last = nullptr;
    for (const MeshDraw& d : draws) {
        const MeshRenderer* r = d.renderer;
        if (!r->shadowBlob || r == last) continue;  // once per renderer, not per sub-mesh
        last = r;
        const Bounds& b = r->mesh->bounds();
        Vec3 center = Vec3(d.model * Vec4(b.center(), 1.f));
        std::optional<float> ground =
            shadows.groundProbe ? shadows.groundProbe(center) : std::optional<float>(shadows.groundHeight);
        if (!ground) continue;
        float halfHeight = b.extents().y * glm::length(Vec3(d.model[1]));
        // Height of the underside: centre 3, half height 1 and ground 0 give 2. Down to
        // -halfHeight the centre is still above ground, and the blob keeps its full strength.
        float height = center.y - halfHeight - *ground;
        if (height < -halfHeight) continue;  // sunk below the ground
        // With fadeHeight 4, a height of 1 gives 0.75 and a height of 4 no blob; fadeHeight 0
        // turns fading off.
        float fade = shadows.fadeHeight > 0 ? 1.f - std::max(height, 0.f) / shadows.fadeHeight : 1.f;
        if (fade <= 0) continue;
        float radius = r->shadowRadius > 0 ? r->shadowRadius
                                           : std::max(b.extents().x * glm::length(Vec3(d.model[0])),
                                                      b.extents().z * glm::length(Vec3(d.model[2]))) *
                                                 1.3f;
        // A fade of 0.75 multiplies the radius by 1.1.
        radius *= 1.f + 0.4f * (1.f - fade);  // a higher object casts a wider, fainter blob
        Vec3 c(center.x, *ground + 0.01f, center.z);
        shadowBatch_.Billboard(c, {radius, 0, 0}, {0, 0, radius},
                               Vec4(shadows.color, shadows.strength * fade), SpriteKind::SoftDot);
    }
}

// [SECTION] Ribbons: lines and trails -------------------------------------------------

void Renderer::BuildRibbon(SpriteBatch& batch, const std::vector<Vec3>& pts, const std::vector<float>& widths,
                           const std::vector<Vec4>& colors) {
    // Turns a polyline into quads that face the camera. The three lists run in parallel, with one
    // entry for each point.
    size_t n = pts.size();
    if (n < 2) return;
    std::vector<Vec3> sides(n);
    Vec3 lastSide = cameraRight_;
    for (size_t i = 0; i < n; ++i) {
        // Taken across both neighbours, so the two quads meeting at an inner point share one edge;
        // an end point uses its one neighbour.
        Vec3 tangent = pts[std::min(i + 1, n - 1)] - pts[i == 0 ? 0 : i - 1];
        Vec3 toEye = orthographic_ ? -cameraForward_ : cameraPos_ - pts[i];
        Vec3 side = glm::cross(tangent, toEye);
        float len = glm::length(side);
        // Seen end-on the side is undefined; keep the previous one.
        side = len > 1e-6f ? side / len : lastSide;
        lastSide = side;
        sides[i] = side * (widths[i] * 0.5f);
    }
    const Vec2 mid(0.5f), none(1.f, 0.f);  // uv at the centre: solid
    for (size_t i = 0; i + 1 < n; ++i) {
        batch.Quad({pts[i] - sides[i], mid, colors[i], Vec4(0.f), none},
                   {pts[i] + sides[i], mid, colors[i], Vec4(0.f), none},
                   {pts[i + 1] + sides[i + 1], mid, colors[i + 1], Vec4(0.f), none},
                   {pts[i + 1] - sides[i + 1], mid, colors[i + 1], Vec4(0.f), none});
    }
}

void Renderer::BuildLines() {
    std::vector<Vec3> pts;
    std::vector<float> widths;
    std::vector<Vec4> colors;
    for (LineRenderer* l : RenderList<LineRenderer>::items()) {
        if (&l->scene() != &scene_ || l->points.size() < 2) continue;
        pts = l->points;
        if (!l->useWorldSpace) {
            Mat4 m = RenderMatrix(l->transform());
            for (Vec3& p : pts) p = Vec3(m * Vec4(p, 1.f));
        }
        // Width and colour follow the distance along the line.
        std::vector<float> along(pts.size(), 0.f);
        for (size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + glm::distance(pts[i - 1], pts[i]);
        float total = along.back() > 0 ? along.back() : 1.f;
        widths.resize(pts.size());
        colors.resize(pts.size());
        for (size_t i = 0; i < pts.size(); ++i) {
            // Points at x = 0, 1 and 4 get t = 0, 0.25 and 1. If all points coincide the length is
            // 0 and t goes by index instead.
            float t = along.back() > 0 ? along[i] / total : float(i) / float(pts.size() - 1);
            widths[i] = Lerp(l->startWidth, l->endWidth, t);
            colors[i] = glm::mix(l->startColor, l->endColor, t);
        }
        BuildRibbon(worldBatch_, pts, widths, colors);
    }
}

void Renderer::BuildTrails() {
    std::vector<Vec3> pts;
    std::vector<float> widths;
    std::vector<Vec4> colors;
    double now = Time::time;
    for (TrailRenderer* tr : RenderList<TrailRenderer>::items()) {
        if (&tr->scene() != &scene_) continue;
        // The drawn position, not the live one, keeps the trail attached to the object as it is
        // shown.
        tr->Advance(Vec3(RenderMatrix(tr->transform())[3]), now);
        std::vector<TrailRenderer::Point> points = tr->Points();
        if (points.size() < 2) continue;
        pts.clear();
        widths.clear();
        colors.clear();
        // Oldest first in the list; the ribbon runs from the head back.
        for (auto it = points.rbegin(); it != points.rend(); ++it) {
            // Age as a share of the trail's time: 0.2 s out of 0.8 gives 0.25. A time of 0 keeps
            // the start width and colour throughout.
            float t = tr->time > 0 ? Clamp01(float(now - it->time) / tr->time) : 0.f;
            pts.push_back(it->position);
            widths.push_back(Lerp(tr->startWidth, tr->endWidth, t));
            colors.push_back(glm::mix(tr->startColor, tr->endColor, t));
        }
        BuildRibbon(worldBatch_, pts, widths, colors);
    }
}

// [SECTION] Particles and text --------------------------------------------------------

void Renderer::BuildParticles() {
    for (ParticleSystem* ps : RenderList<ParticleSystem>::items()) {
        if (&ps->scene() != &scene_) continue;
        bool confetti = ps->look == ParticleLook::Confetti;
        for (const Particle& p : ps->particles()) {
            Vec4 color = ps->ColorOf(p);
            float half = ps->SizeOf(p) * 0.5f;
            // An alpha of 0.004 is about 1/255, the smallest step of an 8-bit target, so such a
            // quad would hardly show.
            if (color.w <= 0.004f || half <= 0) continue;
            float c = std::cos(p.rotation), s = std::sin(p.rotation);
            Vec3 right = (cameraRight_ * c + cameraUp_ * s) * half;
            Vec3 up = (cameraUp_ * c - cameraRight_ * s) * half;
            if (confetti) {
                // A paper square tumbling: its apparent width flutters as it turns.
                float flutter = std::cos(p.rotation * 1.7f + p.phase * 6.2831853f);
                // The width stays between 0.25 and 1 of its full value, so a square seen edge-on
                // does not vanish.
                right *= 0.25f + 0.75f * std::abs(flutter);
                up *= 0.6f;
            }
            worldBatch_.Billboard(p.position, right, up, color,
                                  confetti ? SpriteKind::Solid : SpriteKind::SoftDot);
        }
    }
}

void Renderer::BuildTexts() {
    // Looks for text first, so a scene without any does not wait here for the font's bake.
    bool any = false;
    for (TextMesh* tm : RenderList<TextMesh>::items()) any |= &tm->scene() == &scene_ && !tm->text.empty();
    if (!any) return;
    EnsureFont();
    for (TextMesh* tm : RenderList<TextMesh>::items()) {
        if (&tm->scene() != &scene_ || tm->text.empty() || tm->color.w <= 0) continue;
        const TextLayout& layout = tm->LayoutFor(*font_);
        if (layout.quads.empty()) continue;
        Mat4 m = RenderMatrix(tm->transform());
        Vec3 origin(m[3]);
        float size = tm->fontSize * glm::length(Vec3(m[0]));
        Vec3 right = tm->faceCamera ? cameraRight_ : glm::normalize(Vec3(m[0]));
        Vec3 up = tm->faceCamera ? cameraUp_ : glm::normalize(Vec3(m[1]));
        // Centres the block on the object: a layout from y = -1 to 2 has midY 0.5 and runs from
        // -1.5 to 1.5, times size.
        float midY = (layout.min.y + layout.max.y) * 0.5f;
        float edge = tm->outlineWidth > 0 ? font_->OutlineThreshold(tm->outlineWidth) : 1.f;
        Vec2 params(edge, 0.f);
        Vec4 fill = tm->color, outline = tm->outlineColor;
        SpriteBatch& batch = tm->alwaysOnTop ? topBatch_ : textBatch_;
        auto at = [&](float x, float y) { return origin + right * (x * size) + up * ((y - midY) * size); };
        for (const GlyphQuad& q : layout.quads) {
            // Corners go round the quad from the top left, as the shared index order needs. Layout
            // y points up, so max.y goes with the top uv.
            batch.Quad({at(q.min.x, q.max.y), q.uvTopLeft, fill, outline, params},
                       {at(q.max.x, q.max.y), {q.uvBottomRight.x, q.uvTopLeft.y}, fill, outline, params},
                       {at(q.max.x, q.min.y), q.uvBottomRight, fill, outline, params},
                       {at(q.min.x, q.min.y), {q.uvTopLeft.x, q.uvBottomRight.y}, fill, outline, params});
        }
    }
}

// Draws a batch in one call under the caller's blending and depth mask, then turns culling and the
// depth test back on, which DrawMeshes relies on. An empty batch does not even compile the
// program.
void Renderer::DrawSprites(SpriteBatch& batch, SpriteProgram& program, bool depthTest) {
    if (batch.empty() || !EnsureSpriteProgram(program)) return;
    depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    program.shader.Use();
    glUniformMatrix4fv(program.viewProj, 1, GL_FALSE, &viewProj_[0][0]);
    if (program.font >= 0) {  // only text samples the atlas
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, fontTexture());
        glUniform1i(program.font, 0);
    }
    batch.Draw();
    stats_.drawCalls++;
    stats_.spriteQuads += batch.quadCount();
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
}

// [SECTION] Read-back and overlays ----------------------------------------------------

Image Renderer::ReadFrame() {
    // Reads the play area from the window's back buffer. The image stays empty when the context is
    // gone.
    Image img;
    if (context_.expired()) return img;
    // Once presented, the window's back buffer holds nothing defined; the scene has not
    // moved since (that takes a Scene::Frame), so draw the same frame again.
    if (!hasFrame_ || renderedAt_ != window_.presentCount()) Render();
    PixelRect area = window_.playArea();
    img.width = area.width;
    img.height = area.height;
    img.rgba.resize(size_t(img.width) * size_t(img.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(area.x, area.y, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // The presented frame is opaque whatever alpha the blending left behind.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

// False, with the reason logged, when there is no image or the file cannot be written.
bool Renderer::SaveScreenshot(const std::string& path) {
    Image img = ReadFrame();
    std::string error;
    if (img.empty())
        error = Str(path, ": no frame has been rendered yet");
    else if (img.WritePng(path, &error))
        return true;
    Log::Error(Str("screenshot: ", error));
    return false;
}

// Overlays draw in the order they were added, later ones on top. An empty covers counts as not
// covering.
int Renderer::AddOverlay(Overlay overlay, Covers covers) {
    overlays_.push_back({nextOverlay_, std::move(overlay), std::move(covers)});
    return nextOverlay_++;
}

// An unknown id removes nothing. Render loops over a copy, so an overlay removed by an earlier one
// still draws in that frame.
void Renderer::RemoveOverlay(int id) {
    std::erase_if(overlays_, [id](const OverlayEntry& o) { return o.id == id; });
}

}  // namespace pf
