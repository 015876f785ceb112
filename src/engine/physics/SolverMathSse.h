#pragma once
// Internal to the physics layer: the contact solver's four-wide operations on SSE
// registers (see SolverMath.h for the contract both paths keep).

#include <LinearMath/btMatrix3x3.h>
#include <LinearMath/btVector3.h>
#include <emmintrin.h>

namespace pf::simd::sse {

using V = __m128;

inline V Zero() { return _mm_setzero_ps(); }
inline V Load(const btVector3& v) { return _mm_setr_ps(v.x(), v.y(), v.z(), 0.f); }
inline btVector3 Store(V v) {
    alignas(16) float f[4];
    _mm_store_ps(f, v);
    return btVector3(f[0], f[1], f[2]);
}
// Four floats at a 16-byte boundary, and back with `fourth` in the last lane.
inline V LoadLanes(const float* p) { return _mm_load_ps(p); }
inline void StoreLanes(float* out, V v, float fourth) {
    _mm_store_ps(out, v);
    out[3] = fourth;
}
inline V Splat(float s) { return _mm_set1_ps(s); }
inline V Add(V a, V b) { return _mm_add_ps(a, b); }
inline V Sub(V a, V b) { return _mm_sub_ps(a, b); }
inline V Mul(V a, V b) { return _mm_mul_ps(a, b); }
inline V MulAdd(V a, V b, V c) { return _mm_add_ps(_mm_mul_ps(a, b), c); }
// The first three lanes, the fourth cleared.
inline V Xyz(V v) { return _mm_and_ps(v, _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0))); }
inline float Sum(V v) {
    v = _mm_add_ps(v, _mm_movehl_ps(v, v));
    v = _mm_add_ss(v, _mm_shuffle_ps(v, v, 1));
    return _mm_cvtss_f32(v);
}
inline float Dot(V a, V b) { return Sum(_mm_mul_ps(a, b)); }
inline V Cross(V a, V b) {
    const V a1 = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));
    const V b1 = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
    const V c = _mm_sub_ps(_mm_mul_ps(a, b1), _mm_mul_ps(a1, b));
    return _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 0, 2, 1));
}
// Branch-free: whether a row clamps changes from row to row and would mispredict.
inline float Clamp(float x, float lo, float hi) {
    return _mm_cvtss_f32(_mm_min_ss(_mm_max_ss(_mm_set_ss(x), _mm_set_ss(lo)), _mm_set_ss(hi)));
}

// A 3x3 matrix by columns, for matrix-vector products without transposing.
struct M3 {
    V c0, c1, c2;
    static M3 From(const btMatrix3x3& m) {
        return {_mm_setr_ps(m[0][0], m[1][0], m[2][0], 0.f), _mm_setr_ps(m[0][1], m[1][1], m[2][1], 0.f),
                _mm_setr_ps(m[0][2], m[1][2], m[2][2], 0.f)};
    }
    V operator*(V v) const {
        const V x = _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0));
        const V y = _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1));
        const V z = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, x), _mm_mul_ps(c1, y)), _mm_mul_ps(c2, z));
    }
};

}  // namespace pf::simd::sse
