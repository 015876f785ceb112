/*
 * Converts between rotations and angles and steps values toward targets, with separate branches
 * for input that would divide by zero or has no single answer.
 */
#include "engine/core/Math.h"

#include <cmath>

namespace pf {

Quat EulerDegrees(Vec3 d) {
    Vec3 r = glm::radians(d);
    Quat qx = glm::angleAxis(r.x, kRight);
    Quat qy = glm::angleAxis(r.y, kUp);
    Quat qz = glm::angleAxis(r.z, kForward);
    return qy * qx * qz;
}

Vec3 ToEulerDegrees(Quat q) {
    // Inverse of EulerDegrees (y * x * z order).
    Mat4 m = glm::mat4_cast(q);
    // The third column is (sin y cos x, -sin x, cos y cos x), which yields the pitch here and the
    // yaw below.
    float sx = -m[2][1];
    // Rounding can pass 1, where asin returns NaN.
    sx = sx > 1 ? 1 : (sx < -1 ? -1 : sx);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near 90 degrees of pitch, yaw and roll turn about the same axis, so yaw takes the whole
        // turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return glm::degrees(Vec3(x, y, z));
}

Quat LookRotation(Vec3 dir, Vec3 up) {
    float len = glm::length(dir);
    if (len < 1e-6f) return QuatIdentity();
    Vec3 f = dir / len;
    Vec3 r = glm::cross(up, f);
    // An `up` parallel to dir gives no right axis, so another is used.
    if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kRight, f);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

float MoveTowards(float c, float t, float d) {
    if (std::abs(t - c) <= d) return t;
    return c + (t > c ? d : -d);
}

Vec3 MoveTowards(Vec3 c, Vec3 t, float d) {
    Vec3 delta = t - c;
    float len = glm::length(delta);
    if (len <= d || len == 0) return t;
    return c + delta / len * d;
}

// Also works for a falling range: a = 10, b = 0, v = 5 gives 0.5.
float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }

}  // namespace pf
