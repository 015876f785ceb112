#include "engine/core/Random.h"

namespace pf {
namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::InitState(uint64_t seed) {
    seed_ = seed;
    uint64_t x = seed;
    state_[0] = SplitMix(x);
    state_[1] = SplitMix(x);
    if ((state_[0] | state_[1]) == 0) state_[1] = 1;
}

// xorshift128+: fast, small, and the same sequence on every platform.
uint32_t Random::NextU32() {
    uint64_t s1 = state_[0];
    const uint64_t s0 = state_[1];
    state_[0] = s0;
    s1 ^= s1 << 23;
    state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return uint32_t((state_[1] + s0) >> 32);
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    uint64_t span = uint64_t(int64_t(b) - int64_t(a));
    // Multiply-shift maps 32 random bits onto the span without modulo bias worth noting.
    uint64_t r = (uint64_t(NextU32()) * span) >> 32;
    return int(int64_t(a) + int64_t(r));
}

float Random::value() { return float(NextU32() >> 8) / float((1u << 24) - 1); }

float Random::Range(float a, float b) {
    float v = a + (b - a) * value();
    // Rounding must not step past either end.
    if (a <= b) return v < a ? a : (v > b ? b : v);
    return v < b ? b : (v > a ? a : v);
}

}  // namespace pf
