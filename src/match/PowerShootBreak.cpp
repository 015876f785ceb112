#include "match/PowerShootBreak.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "levels/ArenaTables.h"
#include "match/GameManager.h"

namespace pf {

namespace {

// How a fragment meets the ground: what it keeps of its fall and its slide at a bounce,
// and below which fall speed it settles instead.
constexpr float kBounce = 0.35f;
constexpr float kSlideKept = 0.6f;
constexpr float kSettleSpeed = 0.8f;
constexpr float kRestFriction = 6;     // a second, sliding on the ground
constexpr float kWaterDrag = 4;        // a second, in the water
constexpr float kWaterWeight = 0.15f;  // of gravity: a chip sinks slowly

// Whether the fragment is above its ground's top outline.
bool OverGround(const BreakFragment& f) {
    const Vec2 d{f.position.x - f.groundCentre.x, f.position.z - f.groundCentre.y};
    if (f.groundHalf.y <= 0) return glm::dot(d, d) <= f.groundHalf.x * f.groundHalf.x;
    const float along = glm::dot(d, f.groundAxis);
    const float across = d.x * f.groundAxis.y - d.y * f.groundAxis.x;
    return std::abs(along) <= f.groundHalf.x && std::abs(across) <= f.groundHalf.y;
}

int ShapeIndex(const std::string& name) {
    for (size_t i = 0; i < std::size(kFragmentTemplates); ++i)
        if (name == kFragmentTemplates[i].name) return int(i);
    return 0;
}

}  // namespace

std::vector<Vec4> PowerShootBreak::ColorsOf(const PlayerController& piece) {
    std::vector<Vec4> c = PieceColors ? PieceColors(piece) : std::vector<Vec4>{};
    if (c.empty()) c.push_back(Vec4(1.f));
    return c;
}

void PowerShootBreak::Awake() {
    if (!Instance) Instance = this;
}

void PowerShootBreak::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

float PowerShootBreak::NextLookDraw(float lo, float hi) {
    // The fragments' own generator: how they tumble is a look, and drawing it from the
    // game's would change every seeded game after a break.
    uint64_t z = (lookState_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return lo + (hi - lo) * float(z >> 40) / float(1u << 24);
}

void PowerShootBreak::FindGround(Vec3 at, BreakFragment& f) {
    const PhysicsWorld& world = PhysicsWorld::Of(scene());
    // The water's surface below, through whatever is above it.
    Vec3 from = at + Vec3(0, 1.5f, 0);
    for (int tries = 0; tries < 8; ++tries) {
        RaycastHit hit;
        if (!world.Raycast(from, Vec3(0, -1, 0), hit, 40.f, kDefaultRaycastLayers, true)) break;
        if (hit.collider->gameObject().tag == "Water") {
            f.waterTop = hit.point.y;
            break;
        }
        from = hit.point - Vec3(0, 0.01f, 0);
    }
    // Down through the pieces (bodies) to the first still surface.
    from = at + Vec3(0, 1.5f, 0);
    for (int tries = 0; tries < 6; ++tries) {
        RaycastHit hit;
        if (!world.Raycast(from, Vec3(0, -1, 0), hit, 30.f)) return;
        if (hit.rigidbody || hit.normal.y < 0.5f) {
            from = hit.point - Vec3(0, 0.01f, 0);
            continue;
        }
        f.groundTop = hit.point.y;
        if (f.waterTop < -1e8f) f.waterTop = hit.point.y + ArenaTables::Get().waterLevel;
        const Transform& t = hit.collider->gameObject().transform();
        const Vec3 scale = glm::abs(t.lossyScale());
        const Vec3 right = Flat(t.right());
        if (glm::length(right) > 1e-3f) f.groundAxis = glm::normalize(Vec2(right.x, right.z));
        if (auto* disc = dynamic_cast<const CylinderCollider*>(hit.collider)) {
            const Vec3 centre = t.TransformPoint(disc->center);
            f.groundCentre = {centre.x, centre.z};
            f.groundHalf = {disc->radius * std::max(scale.x, scale.z), 0};
        } else if (auto* box = dynamic_cast<const BoxCollider*>(hit.collider)) {
            const Vec3 centre = t.TransformPoint(box->center);
            f.groundCentre = {centre.x, centre.z};
            f.groundHalf = {box->size.x * scale.x * 0.5f, box->size.z * scale.z * 0.5f};
        } else {
            // A top of some other shape: a small pad where the piece broke.
            f.groundCentre = {hit.point.x, hit.point.z};
            f.groundHalf = {1, 0};
        }
        return;
    }
}

void PowerShootBreak::InstantiateParts(Vec3 position, int currentLevel, int playerIndex,
                                       const std::vector<Vec4>& colors) {
    GameManager* g = GameManager::instance;
    Transform* parent = g && g->CloneParent ? &g->CloneParent->transform() : nullptr;
    scene().Instantiate(puckbreakBreakPrefab, position, QuatIdentity(), parent);
    const auto& sets = playerIndex != 0 ? AICharacterPeseObject : CharacterPeseObject;
    if (sets.empty()) return;
    const DestructionObjectClass& set = sets[size_t(std::clamp(currentLevel, 0, int(sets.size()) - 1))];
    gravity_ = PhysicsWorld::Of(scene()).gravity();
    BreakFragment ground;
    FindGround(position, ground);
    for (size_t i = 0; i < set.Objects.size(); ++i) {
        BreakFragment f = ground;
        const Vec3 offset = i < set.Positions.size() ? set.Positions[i] : Vec3(0.f);
        f.position = position + offset;
        f.shape = ShapeIndex(set.Objects[i]);
        f.color = colors.empty() ? Vec4(1.f) : colors[size_t(Random::Range(0, int(colors.size())))];
        f.level = currentLevel;
        f.side = playerIndex;
        f.hold = float(Random::Range(3, 5));
        // Outward from the break, away from its centre (a random way for a centre piece),
        // up, and tumbling.
        Vec3 out = Flat(offset);
        if (glm::length(out) < 1e-3f) out = {NextLookDraw(-1, 1), 0, NextLookDraw(-1, 1)};
        if (glm::length(out) < 1e-3f) out = {1, 0, 0};
        out = glm::normalize(out);
        f.velocity = out * NextLookDraw(1.2f, 2.4f) + Vec3(0, NextLookDraw(2.f, 3.5f), 0);
        f.spinAxis = glm::normalize(Vec3(NextLookDraw(-1, 1), NextLookDraw(0.2f, 1), NextLookDraw(-1, 1)));
        f.spinRate = NextLookDraw(4.f, 11.f);
        f.turn = NextLookDraw(0.f, 6.283f);
        fragments_.push_back(f);
    }
}

void PowerShootBreak::Update() {
    StepFragments(Time::deltaTime);
}

void PowerShootBreak::StepFragments(float dt) {
    if (fragments_.empty() || dt <= 0) return;
    const float shrink = std::max(ObjectSclaeDownTime, 1e-3f);
    // What a step does is the same for every fragment: worked out once.
    const Vec3 fall = gravity_ * dt;
    const Vec3 sink = gravity_ * (kWaterWeight * dt);
    const float waterKeep = std::exp(-kWaterDrag * dt);
    const float slideKeep = std::exp(-kRestFriction * dt);
    for (BreakFragment& f : fragments_) {
        f.age += dt;
        // Full size for its hold, then shrunk away; gone once as long again has passed.
        if (f.age > f.hold)
            f.scale = 1 - Evaluate(DoObjectSclaeDownEaseType, std::min((f.age - f.hold) / shrink, 1.f));
        if (f.resting) continue;

        const float before = f.position.y;
        if (f.position.y < f.waterTop) {
            f.velocity = (f.velocity + sink) * waterKeep;
        } else {
            f.velocity += fall;
        }
        f.position += f.velocity * dt;
        f.turn += f.spinRate * dt;

        // The ground: a bounce when it lands on the island's top from above.
        if (f.groundHalf.x <= 0) continue;
        const float floor = f.groundTop + kFragmentTemplates[size_t(f.shape)].size.y * 0.5f;
        if (f.position.y >= floor || before < floor - 0.05f) continue;
        if (!OverGround(f)) continue;
        f.position.y = floor;
        if (f.velocity.y < -kSettleSpeed) {
            f.velocity.y = -f.velocity.y * kBounce;
            f.velocity.x *= kSlideKept;
            f.velocity.z *= kSlideKept;
            f.spinRate *= kSlideKept;
            continue;
        }
        // Settled: it slides to a stop lying on the ground.
        f.velocity.y = 0;
        f.velocity.x *= slideKeep;
        f.velocity.z *= slideKeep;
        f.spinRate *= slideKeep;
        if (f.velocity.x * f.velocity.x + f.velocity.z * f.velocity.z < 1e-4f) {
            f.velocity = Vec3(0.f);
            f.spinRate = 0;
            f.resting = true;
        }
    }
    std::erase_if(fragments_, [shrink](const BreakFragment& f) { return f.age >= f.hold + 2 * shrink; });
}

}  // namespace pf
