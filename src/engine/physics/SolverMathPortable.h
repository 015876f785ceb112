#pragma once
// Internal to the physics layer: the contact solver's four-wide operations in plain
// C++ on four floats, for processors without SSE (see SolverMath.h). Every lane is
// computed, the fourth too, and sums are added in the SSE path's order, so on the
// same floating-point rules both paths give the same bits; compilers vectorise
// these loops on their own.

#include <LinearMath/btMatrix3x3.h>
#include <LinearMath/btVector3.h>

namespace pf::simd::portable {

struct alignas(16) V {
    float f[4];
};

inline V Zero() { return {{0.f, 0.f, 0.f, 0.f}}; }
inline V Load(const btVector3& v) { return {{v.x(), v.y(), v.z(), 0.f}}; }
inline btVector3 Store(V v) { return btVector3(v.f[0], v.f[1], v.f[2]); }
inline V LoadLanes(const float* p) { return {{p[0], p[1], p[2], p[3]}}; }
inline void StoreLanes(float* out, V v, float fourth) {
    out[0] = v.f[0];
    out[1] = v.f[1];
    out[2] = v.f[2];
    out[3] = fourth;
}
inline V Splat(float s) { return {{s, s, s, s}}; }
inline V Add(V a, V b) { return {{a.f[0] + b.f[0], a.f[1] + b.f[1], a.f[2] + b.f[2], a.f[3] + b.f[3]}}; }
inline V Sub(V a, V b) { return {{a.f[0] - b.f[0], a.f[1] - b.f[1], a.f[2] - b.f[2], a.f[3] - b.f[3]}}; }
inline V Mul(V a, V b) { return {{a.f[0] * b.f[0], a.f[1] * b.f[1], a.f[2] * b.f[2], a.f[3] * b.f[3]}}; }
inline V MulAdd(V a, V b, V c) { return Add(Mul(a, b), c); }
inline V Xyz(V v) { return {{v.f[0], v.f[1], v.f[2], 0.f}}; }
inline float Sum(V v) { return (v.f[0] + v.f[2]) + (v.f[1] + v.f[3]); }
inline float Dot(V a, V b) { return Sum(Mul(a, b)); }
inline V Cross(V a, V b) {
    const float* x = a.f;
    const float* y = b.f;
    return {{x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0],
             x[3] * y[3] - x[3] * y[3]}};
}
// The same choices as SSE's max and min (a NaN gives the bound).
inline float Clamp(float x, float lo, float hi) {
    const float above = x > lo ? x : lo;
    return above < hi ? above : hi;
}

struct M3 {
    V c0, c1, c2;
    static M3 From(const btMatrix3x3& m) {
        return {V{{m[0][0], m[1][0], m[2][0], 0.f}}, V{{m[0][1], m[1][1], m[2][1], 0.f}},
                V{{m[0][2], m[1][2], m[2][2], 0.f}}};
    }
    V operator*(V v) const {
        return Add(Add(Mul(c0, Splat(v.f[0])), Mul(c1, Splat(v.f[1]))), Mul(c2, Splat(v.f[2])));
    }
};

}  // namespace pf::simd::portable
