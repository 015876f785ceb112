/*
 * Opens the window on another thread while the caller prepares the font, then hands it over
 * through a future.
 */
#include "app/WindowOpening.h"

#include "app/Options.h"
#include "app/StartupMarks.h"
#include "engine/render/RenderError.h"
#include "engine/render/Renderer.h"

namespace pf {

WindowSettings WindowSettingsOf(const Options& o) {
    WindowSettings ws;
    ws.title = "Pawnfall";
    ws.uncapped = o.uncapped;
    ws.quality = o.lowQuality ? RenderQuality::Low : RenderQuality::Normal;
    // A CPU rasterizer draws without multisampling (see Window.h); pictures keep
    // their smooth edges.
    ws.multisampleOnSoftware = !o.screenshot.empty();
    ws.width = o.windowWidth;
    ws.height = o.windowHeight;
    return ws;
}

WindowOpening::WindowOpening(const Options& o) {
    // The settings are copied before the thread starts, so the options need not outlive the
    // constructor.
    window_ = std::async(std::launch::async, [ws = WindowSettingsOf(o)] {
        auto window = std::make_unique<Window>(ws);
        // A graphics context can be current on only one thread, so it is released here for Take to
        // claim.
        window->ReleaseContext();
        startup::Mark("window_opened");
        return window;
    });
    Renderer::PrepareFont();
}

WindowOpening::~WindowOpening() {
    // The future is no longer valid once Take has run.
    if (!window_.valid()) return;
    try {
        window_.get();
    } catch (const RenderError&) {
        // never taken: nobody to tell
    }
}

std::unique_ptr<Window> WindowOpening::Take() {
    // Blocks until the window is open and rethrows any error from opening it; call it once only.
    std::unique_ptr<Window> window = window_.get();
    window->MakeCurrent();
    return window;
}

}  // namespace pf
