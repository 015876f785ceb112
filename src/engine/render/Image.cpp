#include "engine/render/Image.h"

#include <cerrno>
#include <cstdio>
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
    auto failErrno = [&](int err, const char* otherwise) { return fail(err ? std::strerror(err) : otherwise); };
    if (empty() || rgba.size() != size_t(width) * size_t(height) * 4) return fail("no picture to write");
    // A negative stride walks the rows from the last (the top of the screen) back.
    const uint8_t* top = rgba.data() + size_t(height - 1) * size_t(width) * 4;
    // Encoded in memory first: the file writes are ours to check, through the final
    // flush and close, where a full disk shows.
    std::vector<uint8_t> png;
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        const auto* bytes = static_cast<const uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, top, -width * 4))
        return fail("cannot encode the picture");
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return failErrno(errno, "cannot open the file");
    errno = 0;
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size() && std::fflush(f) == 0;
    const int writeErr = errno;
    errno = 0;
    const bool closed = std::fclose(f) == 0;
    if (!written) return failErrno(writeErr, "cannot write the file");
    if (!closed) return failErrno(errno, "cannot close the file");
    return true;
}

}  // namespace pf
