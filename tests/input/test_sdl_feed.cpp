// The window's events: SDL's top-left coordinates become our bottom-left pixels, and
// the mouse and touch events SDL mirrors from each other are not counted twice.

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/PointerInput.h"
#include "support/ScreenSize.h"

namespace pf {
namespace {

SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.touchId = touch;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

class SdlFeed : public ::testing::Test {
  protected:
    void SetUp() override { Time::Reset(); }
    void Step() { scene.Frame(1 / 60.f); }

    Scene scene;
    PointerInput& input = scene.AddSystem<PointerInput>();
    // No window exists, so window coordinates are screen-sized.
    test::ScreenSize screen;
};

TEST_F(SdlFeed, MouseMapsToBottomLeftPixels) {
    input.FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 40, 60));
    input.FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 0, 0));  // not tracked
    Step();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.pointerPosition(), Vec2(40, 900));

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 50;
    motion.motion.y = 960;
    input.FeedSdlEvent(motion);
    input.FeedSdlEvent(
        MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 50, 960, SDL_TOUCH_MOUSEID));  // mirrored
    Step();
    EXPECT_EQ(input.pointerPosition(), Vec2(50, 0));
    EXPECT_TRUE(input.isPressed()) << "a release mirrored from a touch is not the mouse's";
}

TEST_F(SdlFeed, FingersMapFromNormalisedCoordinates) {
    input.FeedSdlEvent(Finger(SDL_FINGERDOWN, 5, 0.25f, 0.25f, SDL_MOUSE_TOUCHID));  // mirrored mouse
    Step();
    EXPECT_FALSE(input.isPressed());

    input.FeedSdlEvent(Finger(SDL_FINGERDOWN, 5, 0.25f, 0.25f));
    input.FeedSdlEvent(Finger(SDL_FINGERMOTION, 5, 0.5f, 0.75f));
    Step();
    EXPECT_TRUE(input.isPressed());
    EXPECT_EQ(input.pointerPosition(), Vec2(270, 240));

    // Losing focus lets go, since the real release may never arrive.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input.FeedSdlEvent(focus);
    Step();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_EQ(input.touchCount(), 0);
}

}  // namespace
}  // namespace pf
