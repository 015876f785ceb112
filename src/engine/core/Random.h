#pragma once
// The one seeded generator behind every random draw, so a seed replays a game.
// Range(int a, int b) draws from [a, b) (a when b <= a); Range(float a, float b)
// draws from [a, b], both ends included.

#include <cstdint>

namespace pf {

class Random {
public:
    static void InitState(uint64_t seed);
    static uint64_t seed() { return seed_; }

    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // [0, 1], both included
    static uint32_t NextU32();

private:
    static inline uint64_t seed_ = 0;
    static inline uint64_t state_[2] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull};
};

}  // namespace pf
