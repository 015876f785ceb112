// The window's half of PointerInput: SDL events in window coordinates become our
// screen pixels. Built only into engine_input_sdl, so headless builds need no SDL.

#include <SDL.h>

#include "engine/core/Screen.h"
#include "engine/input/PointerInput.h"

namespace pf {

namespace {

Vec2 WindowSize(uint32_t windowId) {
    int w = 0, h = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(window, &w, &h);
    // Without a window (tests, or the window already gone) the screen is the window.
    if (w <= 0 || h <= 0) return {float(Screen::width), float(Screen::height)};
    return {float(w), float(h)};
}

int ButtonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

void PointerInput::FeedSdlEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL mirrors touches as mouse events; the finger events already carry them.
            if (event.button.which == SDL_TOUCH_MOUSEID) return;
            int button = ButtonIndex(event.button.button);
            if (button < 0) return;
            Vec2 at = FromWindowPoint({float(event.button.x), float(event.button.y)},
                                      WindowSize(event.button.windowID));
            auto type = event.type == SDL_MOUSEBUTTONDOWN ? PointerEventType::Down : PointerEventType::Up;
            Enqueue({type, at, kMousePointerId, button});
            return;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            Vec2 at = FromWindowPoint({float(event.motion.x), float(event.motion.y)},
                                      WindowSize(event.motion.windowID));
            Enqueue({PointerEventType::Move, at, kMousePointerId, 0});
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // ...and mirrors the mouse as touches; the mouse events already carry those.
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            // Finger coordinates are normalised to the window, top-left origin.
            Vec2 at{event.tfinger.x * float(Screen::width), (1.f - event.tfinger.y) * float(Screen::height)};
            auto type = event.type == SDL_FINGERDOWN ? PointerEventType::Down
                        : event.type == SDL_FINGERUP ? PointerEventType::Up
                                                     : PointerEventType::Move;
            Enqueue({type, at, int64_t(event.tfinger.fingerId), 0});
            return;
        }
        case SDL_WINDOWEVENT:
            // A release outside an unfocused window never arrives; don't leave a piece held.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Enqueue({PointerEventType::Cancel});
            return;
        default:
            return;
    }
}

}  // namespace pf
