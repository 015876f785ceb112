// Index
//   [SECTION] Building blocks
//   [SECTION] Looks by effect
//   [SECTION] Registration

#include "view/EffectPrefabs.h"

#include <functional>
#include <map>

#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "pieces/NumberLabel.h"
#include "pieces/TimedDestroy.h"
#include "view/LabelView.h"
#include "view/Ripple.h"
#include "view/TeamPalette.h"

namespace pf {

namespace {

// [SECTION] Building blocks -----------------------------------------------------------

const Vec4 kClear{1, 1, 1, 0};
const Vec4 kWhite{1, 1, 1, 1};

// Full strength until holdUntil, then a straight fade to nothing at the end of life. All keys are
// white, so only the alpha changes and the particle's own colour is kept. With 0.75, a particle
// living 0.8 seconds fades during its last 0.2.
Gradient FadeOut(float holdUntil = 0.5f) {
    return Gradient{{0.f, kWhite}, {holdUntil, kWhite}, {1.f, kClear}};
}

// The common start for the particle layers below: a one-shot system on a child object of its own,
// so one effect can stack several with different shapes. It begins when enabled and fades by
// default; callers override what differs.
ParticleSystem* System(Scene& scene, GameObject* parent, const char* name) {
    GameObject* g = scene.Create(name, &parent->transform());
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->playOnEnable = true;
    ps->duration = 0.5f;
    ps->colorOverLifetime = FadeOut();
    return ps;
}

// Quick bright sparks thrown out over the upper half (up is the contact normal).
void Sparks(Scene& scene, GameObject* g, int count, std::vector<Vec4> palette, float speed = 4.f) {
    ParticleSystem* ps = System(scene, g, "Sparks");
    ps->bursts = {{0.f, count}};
    ps->shape = EmitterShape::Hemisphere;
    ps->shapeRadius = 0.05f;
    // Speeds spread from half the given value up to the whole: the default 4 gives 2 to 4.
    ps->startSpeed = {speed * 0.5f, speed};
    ps->startSize = {0.05f, 0.11f};
    ps->startLifetime = {0.18f, 0.38f};
    ps->drag = 4;
    ps->gravityModifier = 0.5f;
    ps->palette = std::move(palette);
    ps->sizeOverLifetime = Curve::Linear(1.f, 0.2f);
    // The cap equals the burst, so every spark of it fits; a change to one has to be made to the
    // other.
    ps->maxParticles = count;
}

// One large soft dot that blooms and vanishes: the moment of impact.
void Pop(Scene& scene, GameObject* g, Vec4 color, float size, float life = 0.14f) {
    ParticleSystem* ps = System(scene, g, "Pop");
    ps->bursts = {{0.f, 1}};
    ps->shape = EmitterShape::Point;
    ps->startSpeed = {0.f, 0.f};
    // Both ends of the range are equal, so the dot has no random size. The curve then scales it: a
    // size of 0.55 grows from 0.275 to 0.77 over its life.
    ps->startSize = {size, size};
    ps->startLifetime = {life, life};
    ps->startColor = color;
    ps->sizeOverLifetime = Curve::Linear(0.5f, 1.4f);
    // Replaces the default fade, which would hold full strength for half the life; the flash
    // weakens from its first moment.
    ps->colorOverLifetime = Gradient::TwoColor(kWhite, kClear);
    ps->maxParticles = 1;
}

// Spinning chips flung out in every direction, falling back.
void Chips(Scene& scene, GameObject* g, int count, std::vector<Vec4> palette, float speed = 5.f) {
    ParticleSystem* ps = System(scene, g, "Chips");
    ps->bursts = {{0.f, count}};
    ps->look = ParticleLook::Confetti;
    ps->shape = EmitterShape::Hemisphere;
    ps->shapeRadius = 0.25f;
    // The lower bound is 0.4 of the speed, so 7 throws chips at 2.8 to 7 and some land near while
    // others fly far.
    ps->startSpeed = {speed * 0.4f, speed};
    ps->startSize = {0.1f, 0.2f};
    ps->startLifetime = {0.7f, 1.2f};
    ps->startSpin = {180, 720};
    ps->gravityModifier = 0.9f;
    ps->drag = 1.2f;
    ps->palette = std::move(palette);
    ps->colorOverLifetime = FadeOut(0.7f);
    ps->maxParticles = count;
}

// A soft puff that leaves a ring of the given radius and is soon slowed by drag. The puffs swell
// from 0.6 to 1.3 times their size while they thin out from 0.8 alpha, so they seem to dissolve
// rather than shrink.
void Dust(Scene& scene, GameObject* g, int count, Vec4 color, float radius = 0.3f) {
    ParticleSystem* ps = System(scene, g, "Dust");
    ps->bursts = {{0.f, count}};
    ps->shape = EmitterShape::Ring;
    ps->shapeRadius = radius;
    ps->coneAngle = 20;
    ps->startSpeed = {0.6f, 1.6f};
    ps->startSize = {0.2f, 0.38f};
    ps->startLifetime = {0.5f, 0.9f};
    ps->drag = 2.5f;
    ps->startColor = color;
    ps->sizeOverLifetime = Curve::Linear(0.6f, 1.3f);
    ps->colorOverLifetime = Gradient{{0.f, {1, 1, 1, 0.8f}}, {1.f, kClear}};
    ps->maxParticles = count;
}

// A flat ring on the ground or the water that spreads out and fades.
void Ring(Scene& scene, GameObject* g, Vec3 color, float from, float to, float duration, float alpha) {
    GameObject* r = scene.Create("Ring", &g->transform());
    // Lifted slightly so that the ring does not flicker against the surface it lies on.
    r->transform().localPosition = {0, 0.02f, 0};
    Material m = Material::Color(Vec4(color, alpha));
    m.unlit = true;
    m.doubleSided = true;
    // The disc has radius 1, so the from and to scales are also the ring's outer radii. Its hole
    // scales with it and stays at 0.82 of the outer edge, which makes the band wider as the ring
    // spreads.
    r->AddComponent<MeshRenderer>(MeshFactory::Disc(1.f, 48, 0.82f), m);
    auto* ripple = r->AddComponent<Ripple>();
    ripple->startScale = from;
    ripple->endScale = to;
    ripple->duration = duration;
    // The material and the Ripple start from the same alpha, so the fade begins without a jump.
    ripple->startAlpha = alpha;
}

// Turns the effect object itself into a floating label. It works both on an object that already
// has a NumberLabel, as the registered text prefabs do, and on a bare one, which gets a label with
// the same rise speed and lifetime.
TextMesh* FloatingText(Scene& scene, GameObject* g, const char* text, Vec4 color, Vec4 outline) {
    auto* label = g->GetComponent<NumberLabel>();
    if (!label) {
        label = g->AddComponent<NumberLabel>();
        label->riseSpeed = 0.8f;
        label->lifetime = 1.2f;
    }
    // Text already on the label wins; the argument is only a fallback for an empty one.
    if (label->text.empty()) label->text = text;
    label->size = 0.42f;
    auto* t = g->AddComponent<TextMesh>();
    t->alwaysOnTop = true;
    t->outlineWidth = 0.14f;
    t->outlineColor = outline;
    auto* view = g->AddComponent<LabelView>();
    view->tint = color;
    (void)scene;
    return t;
}

Vec4 Opaque(Vec3 c) {
    return Vec4(c, 1.f);
}

// [SECTION] Looks by effect -------------------------------------------------------------

using Look = std::function<void(Scene&, GameObject*)>;

// The table from effect name to the function that builds its look. It is filled on the first call
// and shared from then on. Each function adds its layers to the object it is given, and Register
// makes one prefab for each entry, so a new effect starts with an entry here.
const std::map<std::string, Look>& Looks() {
    static const std::map<std::string, Look> looks = [] {
        std::map<std::string, Look> m;
        const TeamPalette& computer = TeamPalette::Computer(1);
        const Vec4 gold{1.f, 0.84f, 0.3f, 1.f};

        m["HitParticle"] = [](Scene& s, GameObject* g) {
            Sparks(s, g, 14, {kWhite, {1.f, 0.95f, 0.6f, 1.f}, {1.f, 0.78f, 0.35f, 1.f}});
            Pop(s, g, {1, 1, 1, 0.85f}, 0.55f);
        };
        m["WallHitEffect"] = [](Scene& s, GameObject* g) {
            Sparks(s, g, 10, {{1.f, 0.9f, 0.5f, 1.f}, {1.f, 0.6f, 0.3f, 1.f}}, 3.f);
        };
        m["SizeUpParticle"] = [gold](Scene& s, GameObject* g) {
            ParticleSystem* ring = System(s, g, "Burst");
            ring->bursts = {{0.f, 30}};
            ring->shape = EmitterShape::Ring;
            ring->shapeRadius = 0.35f;
            ring->coneAngle = 55;
            ring->startSpeed = {1.6f, 3.2f};
            ring->startSize = {0.08f, 0.16f};
            ring->startLifetime = {0.5f, 0.9f};
            ring->drag = 2.2f;
            ring->palette = {gold, kWhite, {1.f, 0.65f, 0.3f, 1.f}};
            ring->sizeOverLifetime = Curve::Linear(1.f, 0.3f);
            ring->maxParticles = 30;
            ParticleSystem* rise = System(s, g, "Rise");
            // Two bursts, 14 at once and 8 after 0.15 seconds, so the rise comes in two waves.
            // Together they make the 22 that maxParticles allows.
            rise->bursts = {{0.f, 14}, {0.15f, 8}};
            rise->shape = EmitterShape::Cone;
            rise->shapeRadius = 0.3f;
            rise->coneAngle = 12;
            rise->startSpeed = {1.f, 2.4f};
            rise->startSize = {0.06f, 0.12f};
            rise->startLifetime = {0.6f, 1.f};
            rise->drag = 1.f;
            rise->palette = {gold, kWhite};
            rise->maxParticles = 22;
            Ring(s, g, {1.f, 0.9f, 0.5f}, 0.3f, 1.5f, 0.6f, 0.8f);
        };
        m["PreviousLeveledStoneExtraEffect"] = [gold](Scene& s, GameObject* g) {
            ParticleSystem* ps = System(s, g, "Shimmer");
            ps->bursts = {{0.f, 16}};
            ps->shape = EmitterShape::Ring;
            ps->shapeRadius = 0.25f;
            ps->coneAngle = 70;
            ps->startSpeed = {0.5f, 1.1f};
            ps->startSize = {0.05f, 0.1f};
            ps->startLifetime = {0.5f, 0.9f};
            ps->palette = {gold, kWhite};
            ps->maxParticles = 16;
        };
        // Makes a look from a palette. The returned function keeps only a reference, so a palette
        // used for a stored look must live as long as the table.
        auto destroy = [](const TeamPalette& p) {
            return [&p](Scene& s, GameObject* g) {
                Chips(s, g, 26, {Opaque(p.body), Opaque(p.top), Opaque(p.accent), kWhite});
                Dust(s, g, 10, Vec4(glm::mix(p.top, Vec3(1.f), 0.6f), 1.f));
                Pop(s, g, Vec4(glm::mix(p.glow, Vec3(1.f), 0.5f), 0.9f), 1.4f, 0.2f);
            };
        };
        // Both names get the same look, so a change to it shows under either.
        m["AIDestroyEffect"] = m["AIDestroyParticles"] = destroy(computer);
        // The player's in the skin worn when the effect is made.
        m["PlayerDestroyEffect"] = m["PlayerDestroyParticles"] = [destroy](Scene& s, GameObject* g) {
            // Builds the look and calls it at once, so the palette is chosen anew for every effect
            // and is not fixed when the table is filled.
            destroy(TeamPalette::Player(save::PlayerSkinColorIndex.Get()))(s, g);
        };
        // Where a piece breaks apart: a flash and a puff, the fragments carry its colours.
        m["PuckBreakBurst"] = [](Scene& s, GameObject* g) {
            Pop(s, g, {1.f, 1.f, 1.f, 0.8f}, 0.7f, 0.12f);
            Sparks(s, g, 12, {kWhite, {1.f, 0.95f, 0.7f, 1.f}}, 4.5f);
            Dust(s, g, 10, {0.95f, 0.95f, 0.92f, 1.f}, 0.4f);
        };
        // Four layers make the splash: drops thrown outwards, a narrow column going up, a puff of
        // spray and a spreading ring. The ring lasts longest, one second, which is well inside the
        // two seconds before the effect is removed.
        m["WaterParticle"] = [](Scene& s, GameObject* g) {
            ParticleSystem* drops = System(s, g, "Drops");
            drops->bursts = {{0.f, 36}};
            drops->shape = EmitterShape::Ring;
            drops->shapeRadius = 0.22f;
            drops->coneAngle = 68;
            drops->startSpeed = {2.6f, 4.6f};
            drops->startSize = {0.1f, 0.2f};
            drops->startLifetime = {0.55f, 0.9f};
            drops->gravityModifier = 1.1f;
            drops->palette = {kWhite, {0.85f, 0.97f, 1.f, 1.f}, {0.65f, 0.9f, 1.f, 1.f}};
            drops->colorOverLifetime = FadeOut(0.75f);
            drops->maxParticles = 36;
            ParticleSystem* column = System(s, g, "Column");
            column->bursts = {{0.f, 14}};
            column->shape = EmitterShape::Cone;
            column->shapeRadius = 0.12f;
            column->coneAngle = 8;
            column->startSpeed = {3.f, 5.5f};
            column->startSize = {0.16f, 0.26f};
            column->startLifetime = {0.4f, 0.7f};
            column->gravityModifier = 1.3f;
            column->startColor = kWhite;
            column->maxParticles = 14;
            Dust(s, g, 16, {1, 1, 1, 1}, 0.35f);
            Ring(s, g, {1.f, 1.f, 1.f}, 0.25f, 1.1f, 1.f, 0.55f);
        };
        m["ExplosionEffect"] = [](Scene& s, GameObject* g) {
            Chips(s, g, 30, {{1.f, 0.55f, 0.2f, 1.f}, {1.f, 0.85f, 0.3f, 1.f}, {0.3f, 0.3f, 0.32f, 1.f}},
                  7.f);
            Dust(s, g, 16, {0.55f, 0.55f, 0.58f, 1.f}, 0.5f);
            // The flash swells from 1.2 to 3.36 across in a quarter of a second, covering the
            // start of the chips and smoke.
            Pop(s, g, {1.f, 0.8f, 0.4f, 1.f}, 2.4f, 0.25f);
            Ring(s, g, {1.f, 0.8f, 0.5f}, 0.4f, 3.f, 0.5f, 0.7f);
        };
        m["DestroyedEffect"] = [](Scene& s, GameObject* g) {
            Chips(s, g, 22,
                  {{0.62f, 0.46f, 0.32f, 1.f}, {0.8f, 0.66f, 0.48f, 1.f}, {0.45f, 0.33f, 0.24f, 1.f}});
            Dust(s, g, 10, {0.9f, 0.85f, 0.75f, 1.f});
        };
        m["PowerShieldParticle"] = [](Scene& s, GameObject* g) {
            Ring(s, g, {0.5f, 0.9f, 1.f}, 0.4f, 1.4f, 0.5f, 0.8f);
            Sparks(s, g, 10, {{0.6f, 0.95f, 1.f, 1.f}, kWhite}, 2.5f);
        };
        m["PowerSwordParticle"] = [gold](Scene& s, GameObject* g) { Sparks(s, g, 16, {gold, kWhite}, 5.f); };
        m["SizeUpText"] = [](Scene& s, GameObject* g) {
            FloatingText(s, g, "Level up!", {1.f, 0.86f, 0.3f, 1.f}, {0.45f, 0.22f, 0.02f, 1.f});
            GameObject* plus = s.Create("PlusOne", &g->transform());
            plus->transform().localPosition = {0, 0.8f, 0};
            auto* t = plus->AddComponent<TextMesh>("+1");
            t->alwaysOnTop = true;
            t->outlineWidth = 0.14f;
            t->outlineColor = {0.1f, 0.35f, 0.1f, 1.f};
            auto* view = plus->AddComponent<LabelView>();
            // This object has no NumberLabel, unlike the one FloatingText dresses, so the text is
            // given to the view directly.
            view->text = "+1";
            view->sizeScale = 1.3f;
            view->tint = {0.55f, 1.f, 0.45f, 1.f};
        };
        m["PointsUpText"] = [](Scene& s, GameObject* g) {
            FloatingText(s, g, "+", {1.f, 1.f, 1.f, 1.f}, {0.2f, 0.25f, 0.45f, 1.f});
        };
        return m;
    }();
    return looks;
}

// Removal times of the one-shot effects, long enough for their slowest particle.
const std::map<std::string, float>& Lifetimes() {
    // Names without an entry, such as HitParticle and SizeUpParticle, get no timer from Register,
    // so their removal is left to whoever makes them. The two text effects carry a lifetime in
    // their NumberLabel instead. As an example of the margin, the chips of a destroy effect live
    // up to 1.2 seconds and the object 2.
    static const std::map<std::string, float> times = {
        {"WallHitEffect", 1.f},       {"PreviousLeveledStoneExtraEffect", 1.5f},
        {"AIDestroyEffect", 2.f},     {"AIDestroyParticles", 2.f},
        {"PlayerDestroyEffect", 2.f}, {"PlayerDestroyParticles", 2.f},
        {"WaterParticle", 2.f},       {"ExplosionEffect", 2.f},
        {"DestroyedEffect", 2.f},     {"PowerShieldParticle", 1.f},
        {"PowerSwordParticle", 1.f},  {"PuckBreakBurst", 1.5f},
    };
    return times;
}

}  // namespace

// [SECTION] Registration ------------------------------------------------------------------

void EffectPrefabs::Dress(Scene& scene, GameObject* effect, const std::string& name) {
    // An unknown name or a null effect leaves everything as it was. Layers are added without a
    // look at what is already there, so a second call on the same object would double them.
    auto it = Looks().find(name);
    if (effect && it != Looks().end()) it->second(scene, effect);
}

// Stores one factory for each look; nothing is built until a factory runs, and then each run makes
// a fresh object and dresses it.
void EffectPrefabs::Register(PrefabLibrary& prefabs) {
    for (const auto& [name, look] : Looks()) {
        // A plain copy for the factories to capture: they run long after this loop, and capturing
        // a structured binding directly is not allowed before C++20.
        const std::string n = name;
        if (n == "SizeUpText" || n == "PointsUpText") {
            prefabs.Register(n, [n](Scene& s) {
                GameObject* g = s.Create(n);
                // The label goes on with its text and timing before Dress, so FloatingText finds
                // it and adds only size, colours and view.
                auto* label = g->AddComponent<NumberLabel>();
                label->text = n == "SizeUpText" ? "Level up!" : "+";
                label->riseSpeed = 0.8f;
                label->lifetime = 1.2f;
                Dress(s, g, n);
                return g;
            });
            continue;
        }
        auto life = Lifetimes().find(n);
        // Zero stands for no entry, and the factory then adds no TimedDestroy.
        const float lifetime = life == Lifetimes().end() ? 0.f : life->second;
        prefabs.Register(n, [n, lifetime](Scene& s) {
            GameObject* g = s.Create(n);
            if (lifetime > 0) g->AddComponent<TimedDestroy>()->lifetime = lifetime;
            Dress(s, g, n);
            return g;
        });
    }
}

// Built directly and not through the library, because the caller chooses place and direction; the
// rotation turns the cone the pieces leave from.
GameObject* EffectPrefabs::Confetti(Scene& scene, Vec3 at, Quat rotation) {
    GameObject* g = scene.Create("Confetti");
    g->transform().SetPosition(at);
    g->transform().SetRotation(rotation);
    g->AddComponent<TimedDestroy>()->lifetime = 6;
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->look = ParticleLook::Confetti;
    ps->duration = 1.8f;
    ps->rateOverTime = 110;
    ps->bursts = {{0.f, 60}};
    // One pass of 1.8 seconds emits about 198 pieces at 110 per second, plus the 60 at the start:
    // 258, which fits under the cap.
    ps->maxParticles = 400;
    ps->shape = EmitterShape::Cone;
    ps->shapeRadius = 2.2f;
    ps->coneAngle = 35;
    ps->startSpeed = {0.4f, 1.8f};
    ps->startSize = {0.1f, 0.17f};
    ps->startLifetime = {2.4f, 3.4f};
    ps->startSpin = {90, 400};
    ps->gravityModifier = 0.1f;
    ps->drag = 0.9f;
    // Runs on real time, so the confetti keeps moving while the game's time is slowed or stopped.
    ps->useUnscaledTime = true;
    ps->palette = {{1, 0.4f, 0.45f, 1},    {1, 0.85f, 0.3f, 1}, {0.4f, 0.8f, 1, 1},
                   {0.55f, 0.9f, 0.5f, 1}, {0.8f, 0.55f, 1, 1}, {1, 1, 1, 1}};
    // Pieces stay solid for most of their fall: one that lives 3.4 seconds fades only in its last
    // half second.
    ps->colorOverLifetime = FadeOut(0.85f);
    return g;
}

}  // namespace pf
