#pragma once
// A scene with pointer input and the UI on a play area of a chosen size, driven frame
// by frame, with shorthands to build widgets and to tap the screen.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"

namespace pf::ui::test {

inline constexpr float kFrame = 1 / 60.f;

class UiFixture : public ::testing::Test {
  public:
    void SetUp() override {
        Time::Reset();
        savedW_ = Screen::width;
        savedH_ = Screen::height;
        SetScreen(540, 960);
    }
    void TearDown() override {
        Screen::width = savedW_;
        Screen::height = savedH_;
    }

    static void SetScreen(int w, int h) {
        Screen::width = w;
        Screen::height = h;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Frame(kFrame);
    }
    void StepSeconds(float s) { Step(int(s / kFrame) + 1); }

    Canvas* NewCanvas(int sortOrder = 0) { return Widgets::CreateCanvas(scene, "canvas", sortOrder); }
    // A widget pinned at `anchor` with its pivot there, in reference units.
    static RectTransform& Place(Component* c, Vec2 anchor, Vec2 pos, Vec2 size) {
        RectTransform& rt = Widgets::Layout(c->gameObject());
        rt.Place(anchor, pos, size);
        return rt;
    }
    UiRect ScreenRect(Component* c) const {
        auto r = ui.ScreenRectOf(c->gameObject());
        EXPECT_TRUE(r.has_value()) << c->gameObject().name << " is not on screen";
        return r.value_or(UiRect{});
    }
    // A press and a release `frames` frames apart.
    void Tap(Vec2 down, Vec2 up, int frames = 2) {
        input.Drag(down, up, frames);
        Step(frames + 3);
    }
    void Tap(Vec2 at) { Tap(at, at); }

    Scene scene;
    PointerInput& input = scene.AddSystem<PointerInput>();
    UiSystem& ui = UiSystem::Of(scene);

  private:
    int savedW_ = 0, savedH_ = 0;
};

}  // namespace pf::ui::test
