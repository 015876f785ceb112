// Pointer state as game code polls it, and the press state an orbit camera reads.
// No physics world here: every press that the UI does not take lands on nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/PointerInput.h"

namespace pf {
namespace {

class PointerState : public ::testing::Test {
  protected:
    void SetUp() override { Time::Reset(); }
    void Step() { scene.Frame(1 / 60.f); }

    // Button 0 down/held/up as one string, e.g. "D H -" for pressed this frame and held.
    std::string Buttons(int button = 0) const {
        return std::string(input.GetMouseButtonDown(button) ? "D" : "-") +
               (input.GetMouseButton(button) ? "H" : "-") + (input.GetMouseButtonUp(button) ? "U" : "-");
    }

    Scene scene;
    PointerInput& input = scene.AddSystem<PointerInput>();
};

TEST_F(PointerState, ButtonEdgesLastOneFrame) {
    std::vector<std::string> seen;
    Step();
    seen.push_back(Buttons());
    input.Press({10, 10});
    Step();
    seen.push_back(Buttons());
    Step();
    seen.push_back(Buttons());
    input.Release();
    Step();
    seen.push_back(Buttons());
    Step();
    seen.push_back(Buttons());
    // A tap inside one frame still shows both edges.
    input.Press({10, 10});
    input.Release();
    Step();
    seen.push_back(Buttons());
    EXPECT_EQ(seen, (std::vector<std::string>{"---", "DH-", "-H-", "--U", "---", "D-U"}));
}

TEST_F(PointerState, OnlyTheFirstFingerDrivesThePointer) {
    auto touch = [&](PointerEventType type, int64_t finger, Vec2 at) { input.Enqueue({type, at, finger}); };
    touch(PointerEventType::Down, 7, {100, 100});
    touch(PointerEventType::Down, 3, {400, 400});
    Step();
    EXPECT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.pointerPosition(), Vec2(100, 100));

    touch(PointerEventType::Move, 3, {450, 450});  // second finger: ignored
    touch(PointerEventType::Move, 7, {120, 90});
    Step();
    EXPECT_EQ(input.pointerPosition(), Vec2(120, 90));
    EXPECT_EQ(input.screenDelta(), Vec2(20, -10));

    touch(PointerEventType::Up, 3, {450, 450});  // lifting the other finger ends nothing
    Step();
    EXPECT_TRUE(input.isPressed());
    EXPECT_EQ(input.touchCount(), 1);

    // The mouse cannot take over a press held by a finger, nor end it.
    input.Press({500, 500});
    input.Release();
    input.Enqueue({PointerEventType::Down, {500, 500}, kMousePointerId, 1});
    Step();
    EXPECT_TRUE(input.isPressed());
    EXPECT_EQ(input.pointerPosition(), Vec2(120, 90));

    touch(PointerEventType::Up, 7, {130, 90});
    Step();
    EXPECT_EQ(Buttons(), "--U");
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(PointerState, OtherMouseButtonsDoNotPress) {
    input.Enqueue({PointerEventType::Down, {50, 60}, kMousePointerId, 1});
    Step();
    EXPECT_EQ(Buttons(1), "DH-");
    EXPECT_EQ(Buttons(0), "---");
    EXPECT_EQ(input.pressTarget(), PressTarget::None);
    // Losing the window lets go of everything held.
    input.Press({50, 60});
    input.Enqueue({PointerEventType::Cancel});
    Step();
    EXPECT_EQ(Buttons(1), "--U");
    EXPECT_EQ(Buttons(0), "D-U");
    EXPECT_FALSE(input.GetMouseButton(7)) << "unknown buttons read as up";
}

// What an orbit camera reads: a press on empty space, its per-frame movement, and the
// release frame (to coast on), then idle.
TEST_F(PointerState, PressOnNothingReportsDeltasThroughTheRelease) {
    input.MoveTo({10, 10});  // hovering before the press is not orbit movement
    input.Press({200, 300});
    Step();
    EXPECT_TRUE(input.pressedOnNothing());
    EXPECT_EQ(input.pressPosition(), Vec2(200, 300));
    EXPECT_EQ(input.screenDelta(), Vec2(0, 0));
    EXPECT_EQ(input.pointerDelta(), Vec2(200, 300));

    input.MoveTo({210, 300});
    input.MoveTo({230, 290});
    Step();
    EXPECT_EQ(input.screenDelta(), Vec2(30, -10));
    Step();
    EXPECT_EQ(input.screenDelta(), Vec2(0, 0)) << "holding still";
    EXPECT_TRUE(input.pressedOnNothing());

    input.MoveTo({240, 290});
    input.Release();
    Step();
    EXPECT_FALSE(input.isPressed());
    EXPECT_TRUE(input.pressedOnNothing()) << "still readable on the release frame";
    EXPECT_EQ(input.screenDelta(), Vec2(10, 0));
    Step();
    EXPECT_EQ(input.pressTarget(), PressTarget::None);
    EXPECT_FALSE(input.pressedOnNothing());
}

TEST_F(PointerState, UiTakesThePressBeforeTheWorld) {
    std::vector<Vec2> asked;
    input.uiHitTest = [&](Vec2 p) {
        asked.push_back(p);
        return p.y > 800;  // a bar along the top
    };
    input.Press({100, 900});
    Step();
    EXPECT_EQ(input.pressTarget(), PressTarget::Ui);
    EXPECT_FALSE(input.pressedOnNothing()) << "dragging on a widget must not orbit";
    input.Release();
    input.Press({100, 100});
    Step();
    EXPECT_EQ(input.pressTarget(), PressTarget::Nothing);
    EXPECT_EQ(asked, (std::vector<Vec2>{{100, 900}, {100, 100}})) << "asked once per press, not per move";
}

TEST_F(PointerState, ScriptedDragPlaysOverFrames) {
    input.Drag({100, 100}, {100, 400}, 3);
    std::vector<Vec2> positions;
    std::vector<std::string> buttons;
    for (int i = 0; i < 6; ++i) {
        Step();
        positions.push_back(input.pointerPosition());
        buttons.push_back(Buttons());
    }
    EXPECT_EQ(positions,
              (std::vector<Vec2>{{100, 100}, {100, 200}, {100, 300}, {100, 400}, {100, 400}, {100, 400}}));
    EXPECT_EQ(buttons, (std::vector<std::string>{"DH-", "-H-", "-H-", "-H-", "--U", "---"}));
    EXPECT_FALSE(input.hasPendingEvents());

    // Input given after a script waits for the frame after its release.
    input.Drag({0, 0}, {10, 0}, 1);
    input.Press({50, 50});
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(Buttons(), "--U");
    Step();
    EXPECT_EQ(Buttons(), "DH-");
    EXPECT_EQ(input.pointerPosition(), Vec2(50, 50));
}

TEST(PointerWindow, WindowPointsFlipToBottomLeftPixels) {
    const int savedW = Screen::width, savedH = Screen::height;
    Screen::width = 1080;
    Screen::height = 1920;
    struct Case {
        Vec2 window, size, screen;
    } cases[] = {
        {{0, 0}, {1080, 1920}, {0, 1920}},  // top-left corner
        {{1080, 1920}, {1080, 1920}, {1080, 0}},
        {{270, 480}, {540, 960}, {540, 960}},  // logical half-size window on a 2x drawable
        {{100, 900}, {540, 960}, {200, 120}},
    };
    for (const Case& c : cases) EXPECT_EQ(PointerInput::FromWindowPoint(c.window, c.size), c.screen);
    Screen::width = savedW;
    Screen::height = savedH;
}

}  // namespace
}  // namespace pf
