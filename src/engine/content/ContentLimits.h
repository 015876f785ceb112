#pragma once
// Bounds on what an authored file may be. A content file is small hand-written JSON; these
// limits are far above any real table and keep a hostile file from costing more than a
// moment and a few megabytes.

#include <cstddef>

namespace pf::content {

// Larger files are refused before a byte is read.
inline constexpr std::size_t kMaxFileBytes = std::size_t{4} << 20;
// Arrays and objects inside each other, counting the root.
inline constexpr std::size_t kMaxDepth = 64;
// Names and values quoted in a message are cut after this many characters.
inline constexpr std::size_t kExcerptChars = 60;

}  // namespace pf::content
