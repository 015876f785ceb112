#pragma once
// The drawn tests' fixture: the hidden window (the test skips without a display), a
// scene, a scratch install for the tests that start the game (UseScratchGame), and
// the teardown order GPU objects need: the scene goes before the window. Also the
// pixel reads the tests check pictures with.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/GameScene.h"
#include "engine/core/Camera.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "support/HiddenWindow.h"
#include "support/ScratchGame.h"

namespace pf::test {

struct Pixel {
    int x = 0, y = 0;
};

// Where the main camera puts a world point in the picture.
inline Pixel ToPixel(const Image& img, Vec3 world) {
    const Vec3 s = Camera::main()->WorldToScreenPoint(world);
    return {int(s.x / float(Screen::width) * float(img.width)),
            int(s.y / float(Screen::height) * float(img.height))};
}

// Mean colour of a 3x3 patch where the camera maps a world point.
inline Vec3 At(const Image& img, Vec3 world) {
    const Pixel p = ToPixel(img, world);
    Vec3 sum(0.f);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) sum += Vec3(img.At(p.x + dx, p.y + dy));
    return sum / 9.f;
}

inline std::string Show(Vec3 c) {
    std::ostringstream os;
    os << "(" << c.x << ", " << c.y << ", " << c.z << ")";
    return os.str();
}

// Writes the picture as NAME.png under PAWNFALL_SHOT_DIR when that is set.
inline void SavePicture(const Image& img, const std::string& name) {
    if (const char* out = std::getenv("PAWNFALL_SHOT_DIR")) {
        std::string error;
        EXPECT_TRUE(img.WritePng(std::string(out) + "/" + name + ".png", &error)) << error;
    }
}

class ViewFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        std::string why;
        window = OpenHiddenWindow(why);
        if (!window) GTEST_SKIP() << why;
    }
    void TearDown() override {
        scene.reset();  // before the window: GPU objects need the context
        window.reset();
        CloseScratchPrefs(dir);
    }
    // A fresh install with the game's tables in `content`, for tests that run the game.
    void UseScratchGame(uint64_t seed) { ASSERT_EQ(OpenScratchGame(seed, dir, content), ""); }
    // The frame as drawn now, with no GL error on the way.
    Image Draw(Renderer& renderer) {
        renderer.Render();
        EXPECT_EQ(renderer.stats().glErrors, 0);
        return renderer.ReadFrame();
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Scene> scene;
    std::filesystem::path dir;
    GameContent content;
};

}  // namespace pf::test
