#pragma once
// Draws a scene through Camera::main() into the window's play area. Add it to the
// scene after the physics system (it samples Interpolators after each fixed step), and
// call Render() after Scene::Frame, then Window::Present():
//
//   Window window;
//   auto& renderer = scene.AddSystem<Renderer>(scene, window);
//   while (window.PollEvents()) { scene.Frame(dt); renderer.Render(); window.Present(); }
//
// A frame: opaque meshes (backdrops, then near to far) -> blob shadows -> transparent
// meshes (far to near) -> lines, trails, particles, text -> text marked always-on-top,
// all into an offscreen buffer (multisampled, or smaller in low quality) resolved into
// the window's play area, or straight into the window when neither applies -> overlays
// (the UI) at full resolution on top; the scene is skipped while an overlay covers all
// of it. ReadFrame and SaveScreenshot give that frame; after Window::Present they draw
// it once more.
// The window must outlive the renderer's use; destroy the scene before the window
// where possible (GPU objects are freed only while the context lives).

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/render/Font.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteBatch.h"

namespace pf {

class Window;
class Camera;
class Transform;
struct Material;

struct Lighting {
    Vec3 direction = glm::normalize(Vec3(0.35f, -1.f, 0.5f));  // the way the light travels
    Vec3 color{1.f, 0.96f, 0.9f};
    float intensity = 0.85f;
    Vec3 ambientSky{0.62f, 0.68f, 0.8f};     // ambient on surfaces facing up
    Vec3 ambientGround{0.4f, 0.37f, 0.36f};  // and facing down
};

struct Fog {
    bool enabled = true;
    Vec3 color{0.63f, 0.82f, 0.94f};
    float start = 25;             // distance from the camera where fog begins
    float end = 90;               // and where it is complete
    float height = 0;             // at and below this height the fog is full strength...
    float heightFalloff = 0.08f;  // ...thinning by this rate per unit above it
};

struct BlobShadows {
    float groundHeight = 0;  // the ground plane, unless groundProbe says otherwise
    // Height of the ground under a world point, or none (over a void: no shadow).
    std::function<std::optional<float>(Vec3)> groundProbe;
    Vec3 color{0.1f, 0.12f, 0.22f};
    float strength = 0.4f;  // opacity at the centre when resting on the ground
    float fadeHeight = 3;   // gone when the object's bottom is this high above the ground
};

struct RenderStats {
    int drawCalls = 0;
    int meshesDrawn = 0;
    int meshesCulled = 0;
    size_t triangles = 0;
    size_t spriteQuads = 0;
    int glErrors = 0;  // GL errors raised during the last frame
};

class Renderer : public SceneSystem {
  public:
    // Needs the window's context current; throws RenderError or FontError.
    Renderer(Scene& scene, Window& window);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    Lighting lighting;
    Fog fog;
    BlobShadows shadows;
    std::optional<Vec3> background;  // clear colour and bars; none: the fog colour

    void FixedStep(Scene& scene, float step) override;
    void Render();

    // The current frame at play-area size, overlays included.
    Image ReadFrame();
    // False (and a logged error naming the file) when it cannot be written.
    bool SaveScreenshot(const std::string& path);

    // Drawn after the scene into the window with the viewport and scissor on the play
    // area (width x height pixels), depth test and culling off, straight alpha
    // blending on. The window has a stencil buffer (contents undefined); its depth
    // buffer may hold the scene's.
    using Overlay = std::function<void(int width, int height)>;
    // Optional: true when the overlay will paint every pixel of the play area opaquely
    // this frame (a fade at full black). The scene under it is then not drawn: on a CPU
    // rasterizer that is most of a frame, and the first frame compiles no scene shaders.
    using Covers = std::function<bool(int width, int height)>;
    int AddOverlay(Overlay overlay, Covers covers = {});
    void RemoveOverlay(int id);

    // World matrix a transform is drawn with this frame: blended between fixed steps
    // when it or a parent has an Interpolator.
    Mat4 RenderMatrix(const Transform& transform);

    // Optional, before the window opens: opens the font and starts its bake on other
    // threads, so the first renderer made afterwards finds it baked (the bake takes about
    // as long as the first frame has). A bad font file is left for the renderer to report.
    static void PrepareFont();

    // The font is checked at construction and baked on other threads meanwhile; these
    // wait for the bake the first time (call them on the thread that draws).
    const Font& font() const { return *sharedFont(); }
    std::shared_ptr<const Font> sharedFont() const;
    unsigned fontTexture() const;  // single channel, linear filtering
    const RenderStats& stats() const { return stats_; }
    Window& window() const { return window_; }
    Vec3 backgroundColor() const { return background.value_or(fog.color); }

  private:
    struct MeshDraw;
    struct MeshProgram {
        Shader shader;
        int model, normalMatrix, viewProj, wave, baseColor, emissive, surface, cameraPos, lightDir, lightColor,
            ambientSky, ambientGround, fogColor, fog;
        bool frameSet;  // this pass's per-frame uniforms are loaded
    };
    // Mesh programs by what a material uses: swell, lighting (none, per vertex or per
    // pixel), rim, vertex colours.
    enum MeshFeature { kWaves = 1, kUnlit = 2, kRim = 4, kVertexColors = 8, kVertexLit = 16, kMeshVariants = 32 };
    static int MeshVariantOf(const Material& material);
    // Built on first use; null (logged once) when the driver rejects it.
    MeshProgram* MeshProgramFor(int variant);
    // Compiled when first drawn with: the start's first frames draw none of them.
    struct SpriteProgram {
        const char* name = "";
        const char* defines = "";
        Shader shader;
        int viewProj = -1, font = -1;
        bool failed = false;
    };
    MeshProgram MakeMeshProgram(const char* name, const char* defines);
    bool EnsureSpriteProgram(SpriteProgram& p);
    void UseMeshProgram(MeshProgram& p);
    void DrawScene(Camera& camera);
    void DrawMeshes(std::vector<MeshDraw>& draws, const Mat4& view, bool handOver);
    void BuildShadows(const std::vector<MeshDraw>& draws);
    void BuildRibbon(SpriteBatch& batch, const std::vector<Vec3>& points, const std::vector<float>& widths,
                     const std::vector<Vec4>& colors);
    void BuildLines();
    void BuildTrails();
    void BuildParticles();
    void BuildTexts();
    void DrawSprites(SpriteBatch& batch, SpriteProgram& program, bool depthTest);
    void ReleaseGpu();

    Scene& scene_;
    Window& window_;
    std::weak_ptr<void> context_;
    void EnsureFont() const;
    std::shared_ptr<Font> font_;
    mutable std::future<void> fontBake_;
    mutable unsigned fontTexture_ = 0;
    std::unique_ptr<MeshProgram> meshPrograms_[kMeshVariants];
    bool meshProgramFailed_[kMeshVariants] = {};
    SpriteProgram dotProgram_, shadowProgram_, textProgram_;
    GpuMeshCache meshes_;
    SpriteBatch shadowBatch_, worldBatch_, textBatch_, topBatch_;
    RenderTarget sceneTarget_, resolveTarget_;
    struct OverlayEntry {
        int id;
        Overlay draw;
        Covers covers;
    };
    std::vector<OverlayEntry> overlays_;
    int nextOverlay_ = 1;
    RenderStats stats_;
    int64_t frames_ = 0;
    uint64_t renderedAt_ = 0;  // the window's present count when the frame was drawn
    bool hasFrame_ = false;

    // Per frame, while drawing.
    Mat4 viewProj_{1.f};
    Vec3 cameraPos_{0.f}, cameraRight_{1, 0, 0}, cameraUp_{0, 1, 0}, cameraForward_{0, 0, 1};
    bool orthographic_ = false;
    int frontFace_ = 0;
};

}  // namespace pf
