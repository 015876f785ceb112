#pragma once
// Internal to the physics layer: the few four-wide vector operations the contact
// solver's inner loops need. Vectors keep 0 in their fourth lane.

#include <LinearMath/btMatrix3x3.h>
#include <LinearMath/btVector3.h>
#include <xmmintrin.h>

namespace pf::simd {

using V = __m128;

inline V Zero() { return _mm_setzero_ps(); }
inline V Load(const btVector3& v) { return _mm_setr_ps(v.x(), v.y(), v.z(), 0.f); }
inline btVector3 Store(V v) {
    alignas(16) float f[4];
    _mm_store_ps(f, v);
    return btVector3(f[0], f[1], f[2]);
}
inline V Splat(float s) { return _mm_set1_ps(s); }
inline V Add(V a, V b) { return _mm_add_ps(a, b); }
inline V Sub(V a, V b) { return _mm_sub_ps(a, b); }
inline V Mul(V a, V b) { return _mm_mul_ps(a, b); }
inline V MulAdd(V a, V b, V c) { return _mm_add_ps(_mm_mul_ps(a, b), c); }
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

}  // namespace pf::simd
