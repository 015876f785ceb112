#pragma once
// An RGBA8 picture read back from the GPU. Rows run bottom to top, as screen points do
// (origin bottom-left, y up), so At(x, y) takes the coordinates Camera::WorldToScreenPoint
// gives.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace pf {

class Image {
  public:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, bottom row first

    bool empty() const { return width <= 0 || height <= 0; }
    // Colour in 0..1; black outside the picture.
    Vec4 At(int x, int y) const;
    // Writes a PNG (top row first, as viewers expect). False with a message naming the
    // file when it cannot be written.
    bool WritePng(const std::string& path, std::string* error = nullptr) const;
};

}  // namespace pf
