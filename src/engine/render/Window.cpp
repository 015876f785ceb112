/*
 * Opens an SDL window with a GL context, fits a centred play area into it and paces the frames.
 * The constructor brings up video, window and context in that order and undoes the earlier steps
 * by hand before it throws, since the destructor does not run for a half-built object.
 * UpdateLayout turns the drawable size into the play area and pf::Screen; it runs at opening, on
 * size events, in SetSize and when a thread takes over the context.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderError.h"

namespace pf {

namespace {

// Core 3.3 first; OpenGL ES 3.0 where the platform offers only that (phones, some ARM boards).
SDL_GLContext CreateContext(SDL_Window* window, bool& gles) {
    SDL_GLContext ctx = SDL_GL_CreateContext(window);
    if (ctx) {
        gles = false;
        return ctx;
    }
    // Only profile and version change for the second try; the buffer sizes set by the constructor
    // stay in force.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    ctx = SDL_GL_CreateContext(window);
    gles = ctx != nullptr;
    return ctx;
}

}  // namespace

Window::Window(const WindowSettings& settings) : settings_(settings) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw RenderError(Str("cannot start the video system: ", SDL_GetError()));

    // Multisampled or scaled scenes draw into their own buffers, so the window needs no
    // samples; its depth serves a scene drawn straight into it, the stencil overlays
    // (UI masks). Most drivers pack the two, so the depth costs nothing extra.
    SDL_GL_ResetAttributes();
    // The attributes must be set before SDL_CreateWindow, because the window's pixel format can be
    // fixed at that point.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings_.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= settings_.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    int w = std::max(settings_.width, 1), h = std::max(settings_.height, 1);
    window_ = SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               flags);
    if (!window_) {
        // The message is copied first, since the cleanup calls may overwrite SDL's error text.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw RenderError(Str("cannot open the window: ", why));
    }
    context_ = CreateContext(window_, gles_);
    if (!context_) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw RenderError(Str("cannot create an OpenGL 3.3 or OpenGL ES 3.0 context: ", why));
    }
    SDL_GL_MakeCurrent(window_, context_);
    // epoxy packs the version as major * 10 + minor, so 3.3 reads 33 and ES 3.0 reads 30. It asks
    // the current context, so this must follow SDL_GL_MakeCurrent.
    int version = epoxy_gl_version();
    if (version < (gles_ ? 30 : 33)) {
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw RenderError(
            Str("the driver offers OpenGL ", version / 10, ".", version % 10, "; 3.3 is needed"));
    }
    // A failed query counts as no depth, which makes hasDepth false.
    if (SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits_) != 0) depthBits_ = 0;
    GLint samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    maxSamples_ = samples;
    std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    for (const char* cpu : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (renderer.find(cpu) != std::string::npos) software_ = true;
    contextToken_ = std::make_shared<int>(0);
    Log::Info(Str("window: ", renderer, ", ", glGetString(GL_VERSION), ", up to ", samples, " samples"));
    ApplySwapInterval();
    UpdateLayout();
}

Window::~Window() {
    // The token expires before the context goes, so GPU owners that outlive the window see that
    // their GL names are gone and skip freeing them.
    contextToken_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A context can be current on one thread at a time, so the thread that holds it must call this
// before another calls MakeCurrent.
void Window::ReleaseContext() {
    SDL_GL_MakeCurrent(window_, nullptr);
}

void Window::MakeCurrent() {
    if (SDL_GL_MakeCurrent(window_, context_) != 0)
        throw RenderError(Str("cannot take over the OpenGL context: ", SDL_GetError()));
    // The swap interval belongs to the thread's current context on some drivers.
    ApplySwapInterval();
    UpdateLayout();
}

void Window::ApplySwapInterval() {
    int interval = settings_.uncapped || !settings_.vsync ? 0 : 1;
    // Not every driver can; the frame cap in Present covers those.
    if (SDL_GL_SetSwapInterval(interval) != 0 && interval != 0)
        Log::Debug(Str("window: no vsync (", SDL_GetError(), "); capping by sleeping"));
}

// Compares the drawable's shape with 9:16 and fits the larger side to it. 1920x1080 is wider, so
// height stays 1080, width is 607.5 rounded to 608 and x is 656; 1080x2400 is taller, giving
// 1080x1920 with y at 240. The floors of 1 keep a zero-sized drawable from dividing by zero.
void Window::UpdateLayout() {
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    int W = std::max(drawableWidth_, 1), H = std::max(drawableHeight_, 1);
    PixelRect r;
    if (float(W) / float(H) > kPlayAspect) {
        r.height = H;  // wider than portrait: bars left and right
        r.width = std::max(1, int(std::lround(float(H) * kPlayAspect)));
    } else {
        r.width = W;  // taller: bars above and below
        r.height = std::max(1, int(std::lround(float(W) / kPlayAspect)));
    }
    r.x = (W - r.width) / 2;
    r.y = (H - r.height) / 2;
    playArea_ = r;
    Screen::width = r.width;
    Screen::height = r.height;
}

bool Window::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) closeRequested_ = true;
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
            UpdateLayout();
        // Listeners run after UpdateLayout, so on a resize they already see the new play area.
        for (auto& l : listeners_) l(e);
    }
    return !closeRequested_;
}

void Window::Present() {
    SDL_GL_SwapWindow(window_);
    ++presentCount_;
    if (settings_.uncapped || settings_.frameRateCap <= 0) return;
    using Clock = std::chrono::steady_clock;
    auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / settings_.frameRateCap));
    auto now = Clock::now();
    // Keep a steady cadence; after a long stall start afresh instead of racing to catch up.
    if (nextFrame_ == Clock::time_point{} || now > nextFrame_ + period) nextFrame_ = now;
    // Advancing from the deadline rather than from now absorbs small delays: at 60 frames a
    // second, a frame 5 ms late sleeps about 11.7 ms instead of 16.7. One more than a whole period
    // late has its deadline reset to now above.
    nextFrame_ += period;
    if (nextFrame_ > now) std::this_thread::sleep_until(nextFrame_);
}

// Nothing else needs updating, as renderScale and msaaSamples read the setting on each call.
void Window::SetQuality(RenderQuality q) {
    settings_.quality = q;
}

void Window::SetUncapped(bool on) {
    settings_.uncapped = on;
    // Forgets the old deadline, so pacing starts afresh at the next capped Present.
    nextFrame_ = {};
    ApplySwapInterval();
}

void Window::SetSize(int width, int height) {
    SDL_SetWindowSize(window_, std::max(width, 1), std::max(height, 1));
    UpdateLayout();
}

float Window::renderScale() const {
    return settings_.quality == RenderQuality::Low ? std::clamp(settings_.lowQualityScale, 0.25f, 1.f) : 1.f;
}

// Asking for 4 where the limit is 2 gives 2; a limit of 1 gives 0, since one sample is no
// multisampling.
int Window::msaaSamples() const {
    if (settings_.quality == RenderQuality::Low) return 0;
    if (software_ && !settings_.multisampleOnSoftware) return 0;
    int s = std::min(settings_.msaaSamples, maxSamples_);
    return s >= 2 ? s : 0;
}

// Scales window units to drawable pixels, flips y, then subtracts the play area's corner. In a
// 960x540 window with a 1920x1080 drawable, (480, 270) becomes (960, 540) and, with the play area
// at x 656, the screen point (304, 540).
Vec2 Window::WindowToScreen(Vec2 p) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    float sx = float(drawableWidth_) / float(std::max(ww, 1));
    float sy = float(drawableHeight_) / float(std::max(wh, 1));
    float x = p.x * sx - float(playArea_.x);
    float y = (float(drawableHeight_) - p.y * sy) - float(playArea_.y);
    return {x, y};
}

}  // namespace pf
