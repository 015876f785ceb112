#pragma once
// The hidden, uncapped window the GL tests draw into; without a display the test
// skips:  window = OpenHiddenWindow(why); if (!window) GTEST_SKIP() << why;

#include <memory>
#include <string>

#include "engine/render/RenderError.h"
#include "engine/render/Window.h"

namespace pf::test {

inline std::unique_ptr<Window> OpenHiddenWindow(std::string& why) {
    WindowSettings ws;
    ws.hidden = true;
    ws.uncapped = true;
    try {
        return std::make_unique<Window>(ws);
    } catch (const RenderError& e) {
        why = std::string("no display: ") + e.what();
        return nullptr;
    }
}

}  // namespace pf::test
