#pragma once
// Coins, prices and counts are saved as int: a sum that would run past INT_MAX or
// below zero stops there instead of wrapping round.

#include <algorithm>
#include <climits>
#include <cstdint>

namespace pf {

inline int SaturatingSum(int64_t a, int64_t b) {
    return int(std::clamp<int64_t>(a + b, 0, INT_MAX));
}

}  // namespace pf
