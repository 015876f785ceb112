#pragma once
// A small CPU particle system for hits, size-ups, destroy bursts, splashes and
// confetti. Particles live in world space in a pool of maxParticles (when full, new
// ones are dropped) and draw as camera-facing soft dots or spinning confetti squares.
// Emission follows the object's transform: "up" is its local +y. It draws its own
// random numbers, so effects never disturb the game's seeded sequence.
//
//   auto* ps = obj->AddComponent<ParticleSystem>();
//   ps->bursts = {{0.f, 30}};
//   ps->colorOverLifetime = Gradient::TwoColor({1, 1, 1, 1}, {1, 1, 1, 0});

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Curve.h"
#include "engine/render/Gradient.h"

namespace pf {

enum class ParticleLook { SoftDot, Confetti };
enum class EmitterShape {
    Point,       // from the centre, in every direction
    Sphere,      // from inside a sphere of shapeRadius, outwards
    Hemisphere,  // as Sphere, upper half only
    Cone,        // from a disc of shapeRadius, within coneAngle of up
    Ring,        // from a circle of shapeRadius, outwards and coneAngle above the horizon
};

struct ParticleBurst {
    float time = 0;  // seconds after Play
    int count = 10;
};

struct Particle {
    Vec3 position{0.f};
    Vec3 velocity{0.f};
    Vec4 color{1.f};
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;   // diameter, world units
    float rotation = 0;  // radians
    float spin = 0;      // radians per second
    float phase = 0;     // 0..1, varies the confetti flutter
};

class ParticleSystem : public Component {
  public:
    // Timeline.
    float duration = 1;
    bool looping = false;
    bool playOnEnable = true;
    bool useUnscaledTime = false;
    // Start values, each drawn in [x, y].
    Vec2 startLifetime{0.6f, 1.f};
    Vec2 startSpeed{2.f, 4.f};
    Vec2 startSize{0.1f, 0.2f};
    Vec2 startSpin{0.f, 0.f};  // degrees per second, either way
    Vec4 startColor{1.f};
    std::vector<Vec4> palette;  // when set, each particle takes one of these instead
    // Forces.
    float gravityModifier = 0;  // times 9.81 down
    float drag = 0;             // fraction of speed lost per second
    // Emission.
    float rateOverTime = 0;  // particles per second while playing
    std::vector<ParticleBurst> bursts;
    EmitterShape shape = EmitterShape::Sphere;
    float shapeRadius = 0.05f;
    float coneAngle = 25;  // degrees
    // Over each particle's life (0 at birth, 1 at death).
    Gradient colorOverLifetime;
    Curve sizeOverLifetime;
    ParticleLook look = ParticleLook::SoftDot;
    int maxParticles = 200;
    uint32_t seed = 0;  // 0: from the instance

    void Play();                    // from the start of the timeline
    void Stop(bool clear = false);  // stop emitting; live particles finish unless cleared
    void Clear() { particles_.clear(); }
    void Emit(int count);     // right now, whether playing or not
    void Simulate(float dt);  // Update calls this with the frame's time

    bool isPlaying() const { return playing_; }
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Colour and diameter of a particle now, with the over-life curves applied.
    Vec4 ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    float Next();  // [0, 1)
    float Between(Vec2 range) { return range.x + (range.y - range.x) * Next(); }
    Vec3 UnitVector();

    std::vector<Particle> particles_;
    std::vector<bool> burstFired_;
    float time_ = 0;
    float emitCarry_ = 0;
    bool playing_ = false;
    uint32_t rng_ = 0;
};

}  // namespace pf
