#pragma once
// Size of the drawable area in pixels: the window's, or the headless screen's.

namespace pf {

struct Screen {
    static inline int width = 540;
    static inline int height = 960;
    static float aspect() { return height > 0 ? float(width) / float(height) : 1.f; }
};

}  // namespace pf
