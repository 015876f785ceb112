#pragma once
// Math types used across the engine and the game: GLM with GLSL semantics.
// World convention: y is up, +z is forward, +x is right (as a camera at rest sees it).

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace pf {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};

inline Quat QuatIdentity() { return Quat(1, 0, 0, 0); }
// Rotation from Euler angles in degrees, applied z, then x, then y (yaw last), so a
// yaw-only rotation turns the forward axis toward +x for positive angles.
Quat EulerDegrees(Vec3 degrees);
Vec3 ToEulerDegrees(Quat q);
// Rotation whose forward axis points along dir, with up as close to `up` as possible.
Quat LookRotation(Vec3 dir, Vec3 up = kUp);

inline Vec3 Flat(Vec3 v) { return {v.x, 0.f, v.z}; }
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float v);

}  // namespace pf
