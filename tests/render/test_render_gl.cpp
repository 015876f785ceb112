// Draws small known scenes offscreen under a private X server and reads the pixels
// back, so a broken shader, winding, camera or composite shows up as a wrong colour
// at a place the camera maps a known object to.

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/Camera.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Interpolator.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderError.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Window.h"
#include "support/HiddenWindow.h"

#if defined(__SANITIZE_ADDRESS__)
// The GL driver and SDL's desktop-bus hookup keep allocations for the life of the
// process, some made lazily while drawing, and the driver is unloaded before the leak
// check can name it. Leak checks of our own code run in test_render; address and
// undefined-behaviour checks stay on here.
extern "C" int __lsan_is_turned_off() {
    return 1;
}
#endif

namespace pf {
namespace {

std::string Show(Vec3 c) {
    std::ostringstream os;
    os << "(" << c.x << ", " << c.y << ", " << c.z << ")";
    return os.str();
}

const Vec3 kIsland{0.45f, 0.78f, 0.38f};
const Vec3 kWater{0.2f, 0.55f, 0.85f};
const Vec3 kRed{0.9f, 0.15f, 0.12f};
const Vec3 kBlue{0.12f, 0.25f, 0.95f};

class RenderGl : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        std::string why;
        window = test::OpenHiddenWindow(why);
        if (!window) GTEST_SKIP() << why;
        scene = std::make_unique<Scene>();
        renderer = &scene->AddSystem<Renderer>(*scene, *window);
        renderer->fog.enabled = false;
        renderer->background = Vec3(0.9f, 0.9f, 0.95f);

        GameObject* camObj = scene->Create("camera");
        camObj->transform().localPosition = {0, 10, -6};
        camObj->transform().LookAt({0, 0, 0});
        camera = camObj->AddComponent<Camera>();

        island = Add("island", MeshFactory::Disc(4), kIsland, {0, 0, 0});
        Add("water", MeshFactory::Grid(80, 80, 8, 8), kWater, {0, -0.5f, 0});
        red = Add("red", MeshFactory::Cylinder(0.5f, 0.3f, 40, 0.05f), kRed, {-1.6f, 0.15f, 0});
        blue = Add("blue", MeshFactory::Cylinder(0.5f, 0.3f, 40, 0.05f), kBlue, {1.6f, 0.15f, 0});
    }
    void TearDown() override {
        scene.reset();  // before the window: GPU objects go while the context lives
        window.reset();
    }

    GameObject* Add(const char* name, std::shared_ptr<const Mesh> mesh, Vec3 color, Vec3 pos) {
        GameObject* g = scene->Create(name);
        g->transform().localPosition = pos;
        Material m = Material::Color(color);
        m.specular = 0;
        g->AddComponent<MeshRenderer>(mesh, m);
        return g;
    }

    Image Draw() {
        scene->Frame(1.f / 60);
        renderer->Render();
        EXPECT_EQ(renderer->stats().glErrors, 0);
        return renderer->ReadFrame();
    }

    // Colour where the camera maps a world point.
    static Vec3 At(const Image& img, Vec3 world) {
        Vec3 s = Camera::main()->WorldToScreenPoint(world);
        Vec2 f(s.x / float(Screen::width), s.y / float(Screen::height));  // the frame may be scaled
        return Vec3(img.At(int(f.x * float(img.width)), int(f.y * float(img.height))));
    }
    static bool Dominant(Vec3 c, int channel, float margin = 0.2f) {
        for (int k = 0; k < 3; ++k)
            if (k != channel && c[channel] < c[k] + margin) return false;
        return true;
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Scene> scene;
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
    GameObject *island = nullptr, *red = nullptr, *blue = nullptr;
};

TEST_F(RenderGl, KnownSceneLandsWhereTheCameraSaysInBothQualities) {
    // The camera convention itself: +x is on the right of the screen.
    ASSERT_LT(camera->WorldToScreenPoint(red->transform().position()).x, Screen::width / 2.f);
    ASSERT_GT(camera->WorldToScreenPoint(blue->transform().position()).x, Screen::width / 2.f);
    // Straight into the window, through a multisampled buffer, and scaled down.
    struct Case {
        const char* name;
        RenderQuality quality;
        bool multisampleOnSoftware;
    };
    for (const Case& c : {Case{"normal", RenderQuality::Normal, false},
                          Case{"normal, samples kept", RenderQuality::Normal, true},
                          Case{"low", RenderQuality::Low, false}}) {
        SCOPED_TRACE(c.name);
        window->SetQuality(c.quality);
        window->SetMultisampleOnSoftware(c.multisampleOnSoftware);
        Image img = Draw();
        ASSERT_EQ(img.width, Screen::width);
        ASSERT_EQ(img.height, Screen::height);
        Vec3 ground = At(img, {0, 0, -2.5f});
        Vec3 water = At(img, {0, -0.5f, 9});
        Vec3 redTop = At(img, {-1.6f, 0.3f, 0});
        Vec3 blueTop = At(img, {1.6f, 0.3f, 0});
        EXPECT_TRUE(Dominant(ground, 1, 0.1f)) << Show(ground);
        EXPECT_TRUE(Dominant(water, 2, 0.1f)) << Show(water);
        EXPECT_TRUE(Dominant(redTop, 0, 0.4f)) << Show(redTop);
        EXPECT_TRUE(Dominant(blueTop, 2, 0.4f)) << Show(blueTop);
        // Lit from above: tops are near their base colour, not the dim back of a cap.
        EXPECT_GT(redTop.x, 0.7f);
        EXPECT_GT(ground.y, 0.6f);
    }
}

TEST_F(RenderGl, CpuRasterizersDrawWithoutSamplesUnlessAsked) {
    // Low quality never has them; on a CPU rasterizer normal quality only when asked.
    struct Case {
        RenderQuality quality;
        bool multisampleOnSoftware;
        bool software;
        bool expectSamples;
    };
    const bool software = window->softwareRenderer();
    for (const Case& c : {Case{RenderQuality::Normal, false, software, !software},
                          Case{RenderQuality::Normal, true, software, true},
                          Case{RenderQuality::Low, true, software, false}}) {
        window->SetQuality(c.quality);
        window->SetMultisampleOnSoftware(c.multisampleOnSoftware);
        window->SetMaxSamples(8);
        EXPECT_EQ(window->msaaSamples() > 0, c.expectSamples)
            << "quality " << int(c.quality) << ", kept " << c.multisampleOnSoftware;
    }
}

TEST_F(RenderGl, BackFacesAreCulledAndMirroredObjectsStillFaceOut) {
    Vec3 before = At(Draw(), {-1.6f, 0.3f, 0});
    red->transform().localScale = {-1, 1, 1};  // mirrored: its triangles reach the screen reversed
    Vec3 mirrored = At(Draw(), {-1.6f, 0.3f, 0});
    EXPECT_NEAR(mirrored.x, before.x, 0.05f);
    EXPECT_NEAR(mirrored.y, before.y, 0.05f);

    // From below, the one-sided island and water are not drawn at all.
    camera->transform().localPosition = {0, -8, -0.5f};
    camera->transform().LookAt({0, 0, 0}, kForward);
    Image img = Draw();
    Vec3 underIsland = At(img, {0, 0, 2.f});
    EXPECT_NEAR(glm::distance(underIsland, *renderer->background), 0, 0.02f) << Show(underIsland);
    // A closed puck shows its bottom cap instead.
    EXPECT_TRUE(Dominant(At(img, {1.6f, 0.f, 0}), 2, 0.15f)) << Show(At(img, {1.6f, 0.f, 0}));
}

TEST_F(RenderGl, ShadowsLinesAndTextDraw) {
    // A blob shadow darkens the ground under a floating object.
    GameObject* ball = Add("ball", MeshFactory::Sphere(0.4f), {1, 1, 1}, {0, 0.8f, -2.5f});
    auto* mr = ball->GetComponent<MeshRenderer>();
    mr->shadowRadius = 1.2f;
    Vec3 spot{0.7f, 0, -2.9f};  // beside the ball as the camera sees it
    Vec3 lit = At(Draw(), spot);
    mr->shadowBlob = true;
    Vec3 shaded = At(Draw(), spot);
    EXPECT_LT(shaded.y, lit.y - 0.05f);

    // An aim line over the water, yellow to white.
    GameObject* aim = scene->Create("aim");
    auto* line = aim->AddComponent<LineRenderer>();
    line->points = {{-3, 0.1f, 5}, {3, 0.1f, 5}};
    line->startWidth = line->endWidth = 0.5f;
    line->startColor = line->endColor = {1, 0.9f, 0, 1};
    // A white label with a dark outline over the island.
    GameObject* label = scene->Create("label");
    label->transform().localPosition = {0, 0.5f, 2};
    auto* text = label->AddComponent<TextMesh>("88");
    text->fontSize = 1.5f;
    text->outlineWidth = 0.12f;
    text->outlineColor = {0.05f, 0.05f, 0.1f, 1};
    text->alwaysOnTop = true;

    Image img = Draw();
    Vec3 lineMid = At(img, {0, 0.1f, 5});
    EXPECT_GT(lineMid.x, 0.8f);
    EXPECT_GT(lineMid.y, 0.7f);
    EXPECT_LT(lineMid.z, 0.3f);
    Vec3 c = camera->WorldToScreenPoint(label->transform().position());
    int white = 0, dark = 0;
    int r = int(0.6f * std::abs(camera->WorldToScreenPoint({1, 0.5f, 2}).x - c.x));
    for (int y = int(c.y) - r; y <= int(c.y) + r; ++y)
        for (int x = int(c.x) - r; x <= int(c.x) + r; ++x) {
            Vec4 p = img.At(x, y);
            white += p.x > 0.9f && p.y > 0.9f && p.z > 0.9f;
            dark += p.x < 0.15f && p.y < 0.15f && p.z < 0.2f;
        }
    EXPECT_GT(white, 30);
    EXPECT_GT(dark, 30);
}

TEST_F(RenderGl, UnlitAndVertexColouredSurfacesKeepTheirColours) {
    // Each material is drawn by a program built for what it uses; a wrong pick shows
    // as a lit or untinted colour here.
    Material& flat = island->GetComponent<MeshRenderer>()->material();
    flat.unlit = true;
    flat.baseColor = {0.2f, 0.6f, 0.4f, 1};
    Mesh tinted = MeshFactory::BuildCylinder(0.5f, 0.3f, 40, 0.05f);
    tinted.colors.assign(tinted.positions.size(), Vec4(0.5f, 1.f, 0.5f, 1.f));
    tinted.MarkChanged();
    auto* mr = red->GetComponent<MeshRenderer>();
    mr->mesh = std::make_shared<Mesh>(std::move(tinted));
    mr->material().unlit = true;
    mr->material().vertexColors = true;
    mr->material().baseColor = {0.8f, 0.8f, 0.8f, 1};

    Image img = Draw();
    Vec3 ground = At(img, {0, 0, 2.5f});
    EXPECT_LT(glm::distance(ground, Vec3(0.2f, 0.6f, 0.4f)), 0.02f) << Show(ground);
    Vec3 top = At(img, {-1.6f, 0.3f, 0});
    EXPECT_LT(glm::distance(top, Vec3(0.4f, 0.8f, 0.4f)), 0.02f) << Show(top);
}

TEST_F(RenderGl, GroundLitPerVertexLooksAsLitPerPixel) {
    // Same light, ambient, glow and fog sums at the vertices as at the pixels: on flat
    // ground the two differ only by how the fog blends across a triangle.
    renderer->fog.enabled = true;
    renderer->fog.start = 6;
    renderer->fog.end = 20;
    renderer->fog.heightFalloff = 0;
    Material& ground = island->GetComponent<MeshRenderer>()->material();
    ground.specular = 0.05f;
    ground.emissive = {0.05f, 0.f, 0.1f};
    Mesh tinted = MeshFactory::BuildDisc(4, 64);
    tinted.colors.assign(tinted.positions.size(), Vec4(1.f, 0.7f, 0.9f, 1.f));
    tinted.MarkChanged();
    island->GetComponent<MeshRenderer>()->mesh = std::make_shared<Mesh>(std::move(tinted));
    const Vec3 points[] = {{0, 0, 2.5f}, {0, 0, -2.5f}, {2.5f, 0, 0.5f}};
    for (bool colours : {false, true}) {
        SCOPED_TRACE(colours ? "vertex colours" : "base colour");
        ground.vertexColors = colours;
        ground.vertexLighting = false;
        Image perPixel = Draw();
        ground.vertexLighting = true;
        Image perVertex = Draw();
        for (Vec3 p : points) {
            Vec3 a = At(perPixel, p), b = At(perVertex, p);
            EXPECT_LT(glm::distance(a, b), 0.03f) << Show(a) << " against " << Show(b);
        }
    }
}

TEST_F(RenderGl, AnOverlayThatCoversEverythingHidesTheSceneUnderIt) {
    bool cover = true;
    renderer->AddOverlay(
        [&](int, int) {
            if (!cover) return;
            glClearColor(0.1f, 0.2f, 0.3f, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        },
        [&](int, int) { return cover; });
    Image img = Draw();
    EXPECT_EQ(renderer->stats().meshesDrawn, 0);
    Vec3 c = At(img, {-1.6f, 0.3f, 0});
    EXPECT_LT(glm::distance(c, Vec3(0.1f, 0.2f, 0.3f)), 0.01f) << Show(c);

    cover = false;
    img = Draw();
    EXPECT_GT(renderer->stats().meshesDrawn, 0);
    EXPECT_TRUE(Dominant(At(img, {-1.6f, 0.3f, 0}), 0)) << Show(At(img, {-1.6f, 0.3f, 0}));
}

TEST_F(RenderGl, WideWindowKeepsAPortraitPlayAreaBetweenBars) {
    window->SetSize(900, 800);
    PixelRect area = window->playArea();
    EXPECT_EQ(area.height, window->drawableHeight());
    EXPECT_NEAR(float(area.width) / float(area.height), 9.f / 16.f, 0.01f);
    EXPECT_EQ(Screen::width, area.width);
    EXPECT_NEAR(camera->aspect(), 9.f / 16.f, 0.01f);
    Image img = Draw();
    EXPECT_EQ(img.width, area.width);
    EXPECT_TRUE(Dominant(At(img, {-1.6f, 0.3f, 0}), 0, 0.4f));
    // The bar beside the play area, read from the window before it is presented.
    uint8_t px[4] = {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(area.x / 2, area.height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_NEAR(px[0] / 255.f, renderer->background->x, 0.02f);
    EXPECT_NEAR(px[2] / 255.f, renderer->background->z, 0.02f);
    // Window points map into play-area pixels, origin bottom-left.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window->sdlWindow(), &ww, &wh);
    Vec2 s = window->WindowToScreen({ww / 2.f, 0});
    EXPECT_NEAR(s.x, area.width / 2.f, 1.f);
    EXPECT_NEAR(s.y, area.height, 1.f);
}

TEST_F(RenderGl, ChildrenOfAnInterpolatedBodyDrawAtTheBlendedPose) {
    struct Mover : Component {
        void FixedUpdate() override { transform().localPosition.x += 1; }
    };
    GameObject* body = scene->Create("body");
    body->AddComponent<Mover>();
    body->AddComponent<Interpolator>();
    GameObject* child = scene->Create("label", &body->transform());
    child->transform().localPosition = {0, 1, 0};
    Time::fixedDeltaTime = 0.02f;
    scene->Frame(0.02f);  // one step: x = 1
    scene->Frame(0.03f);  // one more (x = 2) and half a step left over
    ASSERT_NEAR(scene->interpolation(), 0.5f, 1e-3f);
    Mat4 m = renderer->RenderMatrix(child->transform());
    EXPECT_NEAR(m[3].x, 1.5f, 1e-4f);
    EXPECT_NEAR(m[3].y, 1.f, 1e-4f);
}

TEST_F(RenderGl, ScreenshotsWritePngsAndNameBadPaths) {
    Draw();
    std::string path = ::testing::TempDir() + "render-shot.png";
    ASSERT_TRUE(renderer->SaveScreenshot(path));
    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    std::remove(path.c_str());
    Image img = renderer->ReadFrame();
    std::string error;
    EXPECT_FALSE(img.WritePng("/nonexistent-dir/shot.png", &error));
    EXPECT_EQ(error.rfind("/nonexistent-dir/shot.png: ", 0), 0u) << error;
}

}  // namespace
}  // namespace pf
