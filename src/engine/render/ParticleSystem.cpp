/*
 * Steps a pool of particles on the CPU. Update runs Simulate, which ages and moves the living and,
 * while playing, adds new ones through Emit from the bursts and the steady rate. OnEnable enters
 * the system in RenderList, from which the renderer reads the pool with ColorOf and SizeOf;
 * OnDisable takes it out and empties the pool. Random values come from Next, so the order of draws
 * in Emit decides what a seed produces.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderList.h"

namespace pf {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

float ParticleSystem::Next() {
    // Zero means not seeded yet: xorshift would stay at 0 for good, hence the | 1 below. Play
    // leaves the state alone, so a replay continues the sequence.
    if (rng_ == 0) {
        uint64_t s = seed ? seed : instanceId() * 0x9E3779B97F4A7C15ull;
        rng_ = uint32_t(s ^ (s >> 32)) | 1u;
    }
    // xorshift32: tiny, and private to this system.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly; the largest, 16777215 / 16777216, stays below 1.
    return float(rng_ >> 8) * (1.f / 16777216.f);
}

Vec3 ParticleSystem::UnitVector() {
    // A uniform height with a uniform angle spreads directions evenly, without crowding at the
    // poles.
    float z = Next() * 2.f - 1.f;
    float a = Next() * 2.f * kPi;
    float r = std::sqrt(std::max(0.f, 1.f - z * z));
    return {r * std::cos(a), z, r * std::sin(a)};
}

void ParticleSystem::Play() {
    playing_ = true;
    time_ = 0;
    emitCarry_ = 0;
    burstFired_.assign(bursts.size(), false);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Emit(int count) {
    const Transform& t = transform();
    Vec3 origin = t.position();
    Quat rot = t.rotation();
    float cone = glm::radians(std::clamp(coneAngle, 0.f, 90.f));
    for (int i = 0; i < count && int(particles_.size()) < std::max(maxParticles, 0); ++i) {
        Vec3 offset(0.f), dir(0, 1, 0);
        switch (shape) {
            case EmitterShape::Point:
                dir = UnitVector();
                break;
            case EmitterShape::Sphere:
            case EmitterShape::Hemisphere: {
                dir = UnitVector();
                if (shape == EmitterShape::Hemisphere) dir.y = std::abs(dir.y);
                // The cube root evens the density: half the radius holds an eighth of the points.
                offset = dir * shapeRadius * std::cbrt(Next());
                break;
            }
            case EmitterShape::Cone: {
                float a = Next() * 2.f * kPi, r = shapeRadius * std::sqrt(Next());
                offset = {r * std::cos(a), 0, r * std::sin(a)};
                float tilt = cone * std::sqrt(Next());
                // The tilt leans the same way as the offset, so the stream fans out.
                dir = {std::sin(tilt) * std::cos(a), std::cos(tilt), std::sin(tilt) * std::sin(a)};
                break;
            }
            case EmitterShape::Ring: {
                float a = Next() * 2.f * kPi;
                Vec3 out(std::cos(a), 0, std::sin(a));
                offset = out * shapeRadius;
                dir = out * std::cos(cone) + Vec3(0, std::sin(cone), 0);
                break;
            }
        }
        Particle p;
        p.position = origin + rot * offset;
        p.velocity = rot * dir * Between(startSpeed);
        // The floor keeps age / lifetime defined in ColorOf and SizeOf.
        p.lifetime = std::max(Between(startLifetime), 1e-3f);
        p.size = Between(startSize);
        p.color = palette.empty()
                      ? startColor
                      : palette[std::min(size_t(Next() * float(palette.size())), palette.size() - 1)];
        p.rotation = Next() * 2.f * kPi;
        p.spin = glm::radians(Between(startSpin)) * (Next() < 0.5f ? -1.f : 1.f);
        p.phase = Next();
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Move the living first, so particles born in this step start from age zero.
    Vec3 gravity(0, -9.81f * gravityModifier, 0);
    // Drag 2 with dt 0.1 keeps 0.8; a long step stops at 0 instead of reversing the velocity.
    float keep = std::max(0.f, 1.f - drag * dt);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The index stays put, because the particle moved in here has not had its step yet.
            p = particles_.back();  // order does not matter; keep the pool dense
            particles_.pop_back();
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        ++i;
    }
    if (!playing_) return;
    float before = time_;
    time_ += dt;
    if (burstFired_.size() != bursts.size()) burstFired_.resize(bursts.size(), false);
    for (size_t i = 0; i < bursts.size(); ++i) {
        if (!burstFired_[i] && bursts[i].time <= time_ && bursts[i].time >= before - 1e-6f) {
            burstFired_[i] = true;
            Emit(bursts[i].count);
        }
    }
    // At 25 per second and dt 0.1 this holds 2.5: two are emitted and 0.5 waits for the next step.
    emitCarry_ += std::max(rateOverTime, 0.f) * dt;
    int n = int(emitCarry_);
    emitCarry_ -= float(n);
    Emit(n);
    if (time_ >= duration) {
        if (looping && duration > 0) {
            time_ = std::fmod(time_, duration);
            burstFired_.assign(bursts.size(), false);
        } else {
            playing_ = false;
        }
    }
}

Vec4 ParticleSystem::ColorOf(const Particle& p) const {
    return p.color * colorOverLifetime.Evaluate(p.age / p.lifetime);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    return p.size * sizeOverLifetime.Evaluate(p.age / p.lifetime);
}

void ParticleSystem::Update() {
    Simulate(useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
}

void ParticleSystem::OnEnable() {
    RenderList<ParticleSystem>::Add(this);
    if (playOnEnable) Play();
}

void ParticleSystem::OnDisable() {
    RenderList<ParticleSystem>::Remove(this);
    Stop(true);
}

}  // namespace pf
