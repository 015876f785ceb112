#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context (OpenGL ES 3.0 where core is
// not offered). The game draws into a 9:16 play area centred in the window; the bars
// around it take the background colour. pf::Screen always holds the play area's size in
// pixels, so cameras keep a portrait aspect and screen points (origin bottom-left)
// are play-area pixels whatever the window's shape.
//
// Frame pacing: vsync on, plus a sleep to the frame-rate cap for drivers that do not
// honour it; `uncapped` lifts both for measuring. Low quality renders the scene at a
// fraction of the play area's resolution without multisampling. On a CPU rasterizer
// normal quality draws without multisampling too: every sample costs there, and 4x
// halves the frame rate of a weak machine for edges few players would notice.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Window;
union SDL_Event;

namespace pf {

enum class RenderQuality { Normal, Low };

struct WindowSettings {
    std::string title = "Game";
    int width = 540;
    int height = 960;
    bool resizable = true;
    bool hidden = false;  // for tests: draws all the same, shows nothing
    bool vsync = true;
    bool uncapped = false;  // no vsync, no cap
    float frameRateCap = 60;
    RenderQuality quality = RenderQuality::Normal;
    float lowQualityScale = 0.6f;        // of the play area's resolution
    int msaaSamples = 4;                 // normal quality, when the driver has them
    bool multisampleOnSoftware = false;  // keep them on a CPU rasterizer (pictures)
};

// Pixels of the drawable area, origin bottom-left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class Window {
  public:
    static constexpr float kPlayAspect = 9.f / 16.f;

    // Opens the window and makes its GL context current; throws RenderError when
    // there is no display or no usable GL. A window may be opened on a helper thread
    // while the program starts: ReleaseContext there, then MakeCurrent on the thread
    // that draws and handles its events from then on.
    explicit Window(const WindowSettings& settings = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void ReleaseContext();
    void MakeCurrent();

    // Handles window events and hands every event to the listeners. False once the
    // player has asked to close the window.
    bool PollEvents();
    using EventListener = std::function<void(const SDL_Event&)>;
    void AddEventListener(EventListener listener) { listeners_.push_back(std::move(listener)); }
    bool closeRequested() const { return closeRequested_; }

    // Shows the frame, then waits out the rest of the frame time unless uncapped.
    void Present();

    void SetQuality(RenderQuality quality);
    void SetMultisampleOnSoftware(bool on) { settings_.multisampleOnSoftware = on; }
    void SetUncapped(bool uncapped);
    void SetSize(int width, int height);  // in window units
    RenderQuality quality() const { return settings_.quality; }
    bool uncapped() const { return settings_.uncapped; }
    // Fraction of the play area's resolution the scene is drawn at.
    float renderScale() const;
    // Samples per pixel for the scene (0 = none).
    int msaaSamples() const;
    // The window's own buffer has depth and stencil, so a full-resolution scene
    // without samples can be drawn straight into it.
    bool hasDepth() const { return depthBits_ >= 16; }
    void SetMaxSamples(int samples) { maxSamples_ = samples; }

    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    PixelRect playArea() const { return playArea_; }
    // A point in window coordinates (SDL mouse/touch: origin top-left) to a screen point
    // in play-area pixels (origin bottom-left); outside the play area gives values out
    // of [0, size).
    Vec2 WindowToScreen(Vec2 windowPoint) const;

    bool gles() const { return gles_; }
    // True on a CPU rasterizer (llvmpipe and the like): a hint to pick low quality.
    bool softwareRenderer() const { return software_; }
    // Frames presented so far.
    uint64_t presentCount() const { return presentCount_; }
    SDL_Window* sdlWindow() const { return window_; }
    // Expires when the GL context is destroyed; GPU owners check it before freeing.
    std::weak_ptr<void> contextToken() const { return contextToken_; }

  private:
    void UpdateLayout();
    void ApplySwapInterval();

    WindowSettings settings_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool gles_ = false;
    bool software_ = false;
    uint64_t presentCount_ = 0;
    bool closeRequested_ = false;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    int maxSamples_ = 0;
    int depthBits_ = 0;
    PixelRect playArea_;
    std::vector<EventListener> listeners_;
    std::shared_ptr<int> contextToken_;
    std::chrono::steady_clock::time_point nextFrame_{};
};

}  // namespace pf
