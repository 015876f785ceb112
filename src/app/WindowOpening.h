#pragma once
// The window opens on a helper thread from the program's first moments, while the main
// thread reads the content and the saved settings: starting the window system and the
// GL driver takes longer than those together. The font's bake starts then too.

#include <future>
#include <memory>

#include "engine/render/Window.h"

namespace pf {

struct Options;

WindowSettings WindowSettingsOf(const Options& o);

class WindowOpening {
  public:
    explicit WindowOpening(const Options& o);
    // Waits for the helper; a window never taken closes here.
    ~WindowOpening();
    WindowOpening(const WindowOpening&) = delete;
    WindowOpening& operator=(const WindowOpening&) = delete;

    // Waits for the window and makes its context current on this thread, which draws and
    // handles its events from then on. Throws RenderError when it could not open.
    std::unique_ptr<Window> Take();

  private:
    std::future<std::unique_ptr<Window>> window_;
};

}  // namespace pf
