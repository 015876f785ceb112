// Draws widgets through the renderer's overlay under a private X server and reads the
// pixels back: rounded corners, fills, shadows, outlined text and the match HUD land
// where the layout says, in the colours they were given.
// Set PAWNFALL_UI_SHOTS to a folder to keep the frames as PNG files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/RenderError.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "match/GameManager.h"
#include "support/HiddenWindow.h"
#include "ui/MatchHud.h"

#if defined(__SANITIZE_ADDRESS__)
// The GL driver and SDL keep allocations for the life of the process, some made while
// drawing, and the driver is unloaded before the leak check can name them. The UI's
// own leaks are checked in test_ui and test_match_hud.
extern "C" int __lsan_is_turned_off() {
    return 1;
}
#endif

namespace pf::ui {
namespace {

using Frame = pf::Image;  // a read-back picture, not the widget

const Vec3 kBackground{0.9f, 0.9f, 0.95f};

std::string Show(Vec4 c) {
    std::ostringstream os;
    os << "(" << c.x << ", " << c.y << ", " << c.z << ")";
    return os.str();
}

class UiGl : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        std::string why;
        window = test::OpenHiddenWindow(why);
        if (!window) GTEST_SKIP() << why;
        scene = std::make_unique<Scene>();
        renderer = &scene->AddSystem<Renderer>(*scene, *window);
        renderer->background = kBackground;
        UiSystem::Of(*scene);
    }
    void TearDown() override {
        GameManager::instance = nullptr;
        scene.reset();  // before the window: GPU objects go while the context lives
        window.reset();
    }
    Frame Draw(float seconds = 0, const char* shot = nullptr) {
        for (int i = 0; i <= int(seconds * 60); ++i) scene->Frame(1 / 60.f);
        renderer->Render();
        EXPECT_EQ(renderer->stats().glErrors, 0);
        if (const char* dir = std::getenv("PAWNFALL_UI_SHOTS"); dir && shot)
            renderer->SaveScreenshot(std::string(dir) + "/" + shot);
        return renderer->ReadFrame();
    }
    // The frame may be smaller than the play area in pixels; sample by fraction.
    static Vec4 At(const Frame& img, Vec2 screen) {
        return img.At(int(screen.x / float(Screen::width) * float(img.width)),
                      int(screen.y / float(Screen::height) * float(img.height)));
    }
    static bool IsBackground(Vec4 c) { return glm::distance(Vec3(c), kBackground) < 0.04f; }
    static bool Near(Vec4 c, Vec3 want, float tol = 0.08f) { return glm::distance(Vec3(c), want) < tol; }
    Vec2 Centre(Component* c) { return UiSystem::Of(*scene).ScreenRectOf(c->gameObject())->center(); }

    std::unique_ptr<Window> window;
    std::unique_ptr<Scene> scene;
    Renderer* renderer = nullptr;
};

TEST_F(UiGl, RoundedShapesFillsShadowsAndTextDraw) {
    ASSERT_EQ(Screen::width, 540);
    Canvas* canvas = Widgets::CreateCanvas(*scene, "canvas");
    GameObject& root = canvas->gameObject();
    // 200 px squares with 50 px corners; positions in reference units (2 per pixel).
    Image* card = Widgets::AddImage(root, "card", {0.9f, 0.15f, 0.1f, 1}, 100);
    card->gameObject().GetComponent<RectTransform>()->Place(kMiddleCenter, {-250, 400}, {400, 400});
    card->shadowColor = {0, 0, 0, 0.6f};
    card->shadowOffset = {0, -40};
    card->shadowBlur = 10;
    Image* pie = Widgets::AddImage(root, "pie", {0.1f, 0.2f, 0.9f, 1}, 200);
    pie->gameObject().GetComponent<RectTransform>()->Place(kMiddleCenter, {250, 400}, {400, 400});
    pie->fillMethod = FillMethod::Radial360;
    pie->fillOrigin = 2;  // from the top, clockwise: half is the right side
    pie->fillAmount = 0.5f;
    Image* bar = Widgets::AddImage(root, "bar", {0.1f, 0.7f, 0.2f, 1});
    bar->gameObject().GetComponent<RectTransform>()->Place(kMiddleCenter, {0, -100}, {800, 100});
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0.25f;
    // Plain shapes share the programs of the radial pie and the filled bar around them.
    Image* chip = Widgets::AddImage(root, "chip", {0.95f, 0.8f, 0.1f, 1}, 40);
    chip->gameObject().GetComponent<RectTransform>()->Place(kMiddleCenter, {300, -100}, {160, 160});
    Text* label = Widgets::AddText(root, "label", "88", 200);
    label->gameObject().GetComponent<RectTransform>()->Place(kMiddleCenter, {0, -500}, {600, 300});
    label->outlineWidth = 0.12f;
    label->outlineColor = {0.05f, 0.05f, 0.1f, 1};
    // Plain text and shadowed text, each with its own program.
    Text* plain = Widgets::AddText(root, "plain", "88", 200);
    plain->gameObject().GetComponent<RectTransform>()->Place(kMiddleCenter, {-270, -820}, {500, 260});
    Text* shadowed = Widgets::AddText(root, "shadowed", "88", 200);
    shadowed->gameObject().GetComponent<RectTransform>()->Place(kMiddleCenter, {270, -820}, {500, 260});
    shadowed->shadowColor = {0.05f, 0.05f, 0.1f, 1};
    shadowed->shadowOffset = {12, -12};

    Frame img = Draw(0, "ui_shapes.png");
    ASSERT_EQ(img.width, Screen::width);
    const Vec3 red(0.9f, 0.15f, 0.1f), blue(0.1f, 0.2f, 0.9f), green(0.1f, 0.7f, 0.2f);
    Vec2 c = Centre(card);  // (145, 680)
    EXPECT_TRUE(Near(At(img, c), red)) << Show(At(img, c));
    EXPECT_TRUE(Near(At(img, c + Vec2(95, 0)), red)) << "edge " << Show(At(img, c + Vec2(95, 0)));
    EXPECT_TRUE(IsBackground(At(img, c + Vec2(94, 94)))) << "corner " << Show(At(img, c + Vec2(94, 94)));
    Vec4 under = At(img, c + Vec2(0, -110));  // the shadow shows below the card
    EXPECT_LT(under.x, kBackground.x - 0.2f) << Show(under);

    Vec2 p = Centre(pie);
    EXPECT_TRUE(Near(At(img, p + Vec2(50, 40)), blue)) << Show(At(img, p + Vec2(50, 40)));
    EXPECT_TRUE(Near(At(img, p + Vec2(50, -40)), blue)) << Show(At(img, p + Vec2(50, -40)));
    EXPECT_TRUE(IsBackground(At(img, p + Vec2(-50, 40)))) << Show(At(img, p + Vec2(-50, 40)));
    EXPECT_TRUE(IsBackground(At(img, p + Vec2(90, 90)))) << "outside the circle";

    Vec2 b = Centre(bar);  // 400 px wide: the first 100 px are filled
    EXPECT_TRUE(Near(At(img, b + Vec2(-170, 0)), green)) << Show(At(img, b + Vec2(-170, 0)));
    EXPECT_TRUE(IsBackground(At(img, b + Vec2(-50, 0)))) << Show(At(img, b + Vec2(-50, 0)));
    Vec2 k = Centre(chip);  // 80 px with 20 px corners, not filled like the bar before it
    EXPECT_TRUE(Near(At(img, k + Vec2(35, 0)), Vec3(0.95f, 0.8f, 0.1f))) << Show(At(img, k + Vec2(35, 0)));
    EXPECT_TRUE(IsBackground(At(img, k + Vec2(38, 38)))) << "corner " << Show(At(img, k + Vec2(38, 38)));

    // White body pixels and dark outline or shadow pixels round a text's centre, and the
    // share of its pixels in between (the antialiased edge).
    struct Ink {
        int white = 0, dark = 0, edge = 0;
    };
    auto ink = [&](Component* text) {
        Ink n;
        Vec2 t = Centre(text);
        for (int y = int(t.y) - 50; y <= int(t.y) + 50; ++y)
            for (int x = int(t.x) - 100; x <= int(t.x) + 100; ++x) {
                Vec4 px = img.At(x, y);
                bool white = px.x > 0.95f && px.y > 0.95f && px.z > 0.95f;
                bool dark = px.x < 0.15f && px.y < 0.15f && px.z < 0.2f;
                n.white += white;
                n.dark += dark;
                n.edge += !white && !dark && !IsBackground(px);
            }
        return n;
    };
    const Ink outlined = ink(label), bare = ink(plain), dropped = ink(shadowed);
    EXPECT_GT(outlined.white, 200);
    EXPECT_GT(outlined.dark, 200);
    EXPECT_GT(bare.white, 200);
    EXPECT_EQ(bare.dark, 0);
    EXPECT_GT(dropped.white, 200);
    EXPECT_GT(dropped.dark, 100);
    // Edges are smoothed over about a pixel: a thin rim, neither jagged nor blurred.
    EXPECT_GT(bare.edge, 40);
    EXPECT_LT(bare.edge, bare.white);
}

// A see-through dim over the whole screen (drawn as plain colour) tints every pixel
// alike, out to the corners; one with a gradient keeps its gradient.
TEST_F(UiGl, AWholeScreenDimTintsEveryPixelAlike) {
    Canvas* canvas = Widgets::CreateCanvas(*scene, "canvas");
    Image* dim = Widgets::AddImage(canvas->gameObject(), "dim", {0.1f, 0.1f, 0.5f, 0.4f});
    auto* rect = dim->gameObject().GetComponent<RectTransform>();
    rect->ignoreSafeArea = true;
    rect->Stretch(-4, -4, -4, -4);
    Frame img = Draw();
    const Vec3 want = glm::mix(kBackground, Vec3(0.1f, 0.1f, 0.5f), 0.4f);
    for (auto [x, y] : {std::pair{0, 0},
                        {img.width - 1, img.height - 1},
                        {0, img.height - 1},
                        {img.width / 2, img.height / 2}})
        EXPECT_TRUE(Near(img.At(x, y), want, 0.02f)) << x << "," << y << " " << Show(img.At(x, y));

    dim->gradientBottom = Vec4(0.1f, 0.1f, 0.5f, 0.f);
    img = Draw();
    EXPECT_TRUE(Near(img.At(img.width / 2, img.height - 2), want, 0.03f))
        << Show(img.At(img.width / 2, img.height - 2));
    EXPECT_TRUE(IsBackground(img.At(img.width / 2, 1))) << Show(img.At(img.width / 2, 1));
}

TEST_F(UiGl, TheMatchHudShowsTheTurnAndTheResult) {
    GameObject* g = scene->Create("GameManager");
    g->SetActive(false);
    GameManager* gm = g->AddComponent<GameManager>();
    GameManager::instance = gm;
    MatchHud* hud = MatchHud::Create(*scene);
    gm->CurrentGamestatus = GameStatus::Playing;
    gm->currentPlayerTurn = 1;

    Frame img = Draw(1.3f, "hud_turn.png");  // after the opening fade-in
    Vec2 banner = UiSystem::Of(*scene).ScreenRectOf(*hud->turnBanner.Get())->center();
    Vec4 plate = At(img, banner + Vec2(150, 22));  // right of the label, on the lit part of the plate
    EXPECT_GT(plate.y, plate.x + 0.25f) << Show(plate);
    EXPECT_GT(plate.y, plate.z + 0.25f) << Show(plate);
    gm->currentPlayerTurn = 2;
    img = Draw(0.6f, "hud_turn_computer.png");
    plate = At(img, banner + Vec2(170, 22));
    EXPECT_GT(plate.x, plate.y + 0.25f) << Show(plate);

    gm->CurrentGamestatus = GameStatus::Over;
    gm->isWin = true;
    gm->WinnerText = "You win!";
    img = Draw(0.8f, "hud_result.png");
    ui::UiRect r = *UiSystem::Of(*scene).ScreenRectOf(*hud->resultBanner.Get());
    Vec4 gold = At(img, {r.min.x + 16, r.center().y});
    EXPECT_GT(gold.x, 0.85f) << Show(gold);
    EXPECT_GT(gold.y, 0.5f) << Show(gold);
    EXPECT_LT(gold.z, 0.45f) << Show(gold);
    int white = 0;
    for (int y = int(r.min.y); y < int(r.max.y); ++y)
        for (int x = int(r.min.x); x < int(r.max.x); ++x) {
            Vec4 px = img.At(x, y);
            white += px.x > 0.95f && px.y > 0.95f && px.z > 0.95f;
        }
    EXPECT_GT(white, 1500);  // the big white letters

    gm->CurrentGamestatus = GameStatus::Start;
    Draw(0.5f);
    gm->CurrentGamestatus = GameStatus::Over;
    gm->isWin = false;
    gm->WinnerText = "You Lose!";
    img = Draw(0.8f, "hud_result_lose.png");
    Vec4 slate = At(img, {r.min.x + 16, r.center().y});
    EXPECT_GT(slate.z, slate.x + 0.1f) << Show(slate);
}

}  // namespace
}  // namespace pf::ui
