#include "engine/render/Image.h"

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace pf {

Vec4 Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Vec4(0.f);
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return Vec4(p[0], p[1], p[2], p[3]) / 255.f;
}

bool Image::WritePng(const std::string& path, std::string* error) const {
    auto fail = [&](const std::string& why) {
        if (error) *error = Str(path, ": ", why);
        return false;
    };
    if (empty() || rgba.size() != size_t(width) * size_t(height) * 4) return fail("no picture to write");
    // A negative stride walks the rows from the last (the top of the screen) back.
    const uint8_t* top = rgba.data() + size_t(height - 1) * size_t(width) * 4;
    errno = 0;
    if (!stbi_write_png(path.c_str(), width, height, 4, top, -width * 4))
        return fail(errno ? std::strerror(errno) : "cannot write the file");
    return true;
}

}  // namespace pf
