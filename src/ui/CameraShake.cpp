/*
 * Shakes the object it sits on by adding smooth noise to its local position and rotation.
 * ShakeOnce queues a shake, and LateUpdate removes the last offset, advances the fades, sums the
 * running shakes and applies the new offset. Because appliedPos_ and appliedRot_ remember what was
 * added, the shake can be taken off again without storing a rest pose.
 */
#include "ui/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace pf {

namespace {

// A value in [-1, 1] for a lattice point; its own hash so a shake never draws from
// the game's seeded sequence.
float Lattice(int32_t i, uint32_t seed) {
    uint32_t h = uint32_t(i) * 0x9E3779B1u ^ seed * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Keeps 24 bits, as many as a float holds exactly: 0 maps to -1 and 0xFFFFFF to 1.
    return float(h & 0xFFFFFF) / float(0xFFFFFF) * 2.f - 1.f;
}

// One-dimensional gradient noise: smooth, zero at lattice points, about [-1, 1].
float Noise(float x, uint32_t seed) {
    const float fl = std::floor(x);
    const int32_t i = int32_t(fl);
    const float f = x - fl;
    const float a = Lattice(i, seed) * f;
    const float b = Lattice(i + 1, seed) * (f - 1.f);
    const float u = f * f * (3.f - 2.f * f);
    // Halfway between points with slopes 1 and -1, a and b are both 0.5, and doubling brings the
    // peak to 1.
    return 2.f * (a + (b - a) * u);
}

}  // namespace

void CameraShake::Awake() {
    if (!Instance) Instance = this;
}

void CameraShake::OnDestroy() {
    TakeOff();
    if (Instance == this) Instance = nullptr;
}

void CameraShake::OnDisable() {
    TakeOff();
    shakes_.clear();
}

void CameraShake::ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime) {
    Shake s;
    s.magnitude = std::max(magnitude, 0.f);
    s.roughness = std::max(roughness, 0.f);
    s.fadeIn = std::max(fadeInTime, 0.f);
    s.fadeOut = std::max(fadeOutTime, 0.f);
    // Without a fade-in the shake starts at full strength, and LateUpdate never divides by a zero
    // fadeIn.
    s.fadingIn = s.fadeIn > 0;
    s.fade = s.fadingIn ? 0.f : 1.f;
    s.seed = nextSeed_++ * 0x27D4EB2Fu;
    // Start somewhere along the noise so two shakes in a row differ.
    s.tick = float(s.seed % 997);
    shakes_.push_back(s);
}

void CameraShake::TakeOff() {
    Transform& t = transform();
    t.localPosition -= appliedPos_;
    // The offset was multiplied on the right, so its inverse must be too.
    t.localRotation = t.localRotation * glm::inverse(EulerDegrees(appliedRot_));
    // Zeroing the offsets makes a second call harmless, as when OnDisable is followed by
    // OnDestroy.
    appliedPos_ = Vec3(0.f);
    appliedRot_ = Vec3(0.f);
}

void CameraShake::LateUpdate() {
    TakeOff();
    // Unscaled time keeps a shake running and fading while the game is slowed or paused.
    const float dt = Time::unscaledDeltaTime;
    Vec3 pos(0.f), rot(0.f);
    for (Shake& s : shakes_) {
        if (s.fadingIn) {
            s.fade += dt / s.fadeIn;
            if (s.fade >= 1) {
                s.fade = 1;
                s.fadingIn = false;
            }
        } else {
            // Fading out begins as soon as the fade-in ends. With a fadeOut of 0.5 and a frame of
            // 0.1 seconds, the strength drops by 0.2; a fadeOut of 0 ends it at once.
            s.fade = s.fadeOut > 0 ? s.fade - dt / s.fadeOut : 0.f;
        }
        s.fade = std::clamp(s.fade, 0.f, 1.f);
        s.tick += dt * s.roughness;
        // Neighbouring seeds give the three axes separate noise, so they do not move in step.
        const Vec3 n(Noise(s.tick, s.seed), Noise(s.tick, s.seed + 1), Noise(s.tick, s.seed + 2));
        const float amplitude = s.magnitude * s.fade;
        pos += n * amplitude * defaultPosInfluence;
        rot += n * amplitude * defaultRotInfluence;
    }
    std::erase_if(shakes_, [](const Shake& s) { return !s.fadingIn && s.fade <= 0; });
    // Returning here leaves the object unshaken, since TakeOff has already removed the last
    // offset.
    if (shakes_.empty()) return;
    Transform& t = transform();
    t.localPosition += pos;
    t.localRotation = t.localRotation * EulerDegrees(rot);
    appliedPos_ = pos;
    appliedRot_ = rot;
}

}  // namespace pf
