#include "engine/content/ContentText.h"

#include <cstdint>
#include <cstdio>

#include "engine/content/ContentLimits.h"

namespace pf::content {
namespace {

// Length of the valid UTF-8 character at the front of s, or 0 when its first byte does not
// start one (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF or cut
// short).
std::size_t CharLength(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<uint8_t>(s[i]); };
    const uint8_t c = b(0);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    if (b(1) < lo || b(1) > hi) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    return n;
}

}  // namespace

std::string Excerpt(std::string_view text) {
    std::size_t at = 0, chars = 0;
    while (at < text.size() && chars < kExcerptChars) {
        const std::size_t n = CharLength(text.substr(at));
        at += n == 0 ? 1 : n;
        ++chars;
    }
    if (at >= text.size()) return std::string(text);
    return std::string(text.substr(0, at)) + "...";
}

std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t n = CharLength(text.substr(at));
        const auto c = static_cast<uint8_t>(text[at]);
        if (n == 0 || (n == 1 && (c < 0x20 || c == 0x7F))) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
            ++at;
        } else {
            out.append(text.substr(at, n));
            at += n;
        }
    }
    return out;
}

}  // namespace pf::content
