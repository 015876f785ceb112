// What a piece's contacts do: hit effects and the colour flash, wall points and the
// wall nudge, the power-shot and sword kills, and the destroyer obstacle.

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "levels/EnvironmentCollider.h"
#include "levels/WaterCollider.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "match/MatchEvents.h"
#include "match/MatchHooks.h"
#include "match/PowerShootBreak.h"
#include "pieces/DaimondMultiplier.h"
#include "pieces/NumberLabel.h"
#include "pieces/ObjectPool.h"
#include "pieces/PieceQueries.h"
#include "pieces/PlayerColorChanger.h"
#include "pieces/PlayerController.h"

namespace pf {

namespace {
bool IsComputerPiece(const GameObject& g) {
    return g.CompareTag("Player1") || g.CompareTag("Player1Boss");
}

// Rotation that turns the up axis onto the contact normal.
Quat UpToNormal(Vec3 normal) {
    float len = glm::length(normal);
    // A zero-length normal cannot be normalised, so the effect keeps its default orientation.
    if (len < 1e-6f) return QuatIdentity();
    return glm::rotation(kUp, normal / len);
}

nlohmann::json Rounded(Vec3 v) {
    // Rounds in double, so the trace gets short numbers: 1.23456 becomes 1.23.
    auto r = [](float x) { return std::round(double(x) * 100.0) / 100.0; };
    return {r(v.x), r(v.y), r(v.z)};
}

void PooledHit(GameManager& g, Vec3 point, Quat rotation) {
    if (!g.HitParticlePool) return;
    GameObject* fx = g.HitParticlePool->GetObject();
    if (!fx) return;
    fx->transform().SetPosition(point);
    fx->transform().SetRotation(rotation);
    Ref<GameObject> ref = fx;
    ObjectPool* pool = g.HitParticlePool.get();
    // The handle index gives each effect object its own timer name. The effect can be gone before
    // the 3 seconds are over, so the Ref is tested before it goes back to the pool.
    g.Invoke("ReturnHit" + std::to_string(fx->handle().index), 3.f, [pool, ref] {
        if (ref) pool->ReturnObject(ref.Get());
    });
}
}  // namespace

// The order of the checks decides what a contact does. A destroyer ends the handling first, then
// the shield and sword effects play, and a power shot ends it before any ordinary hit is reported.
// Only what is left needs a contact point.
void PlayerController::OnCollisionEnter(const Collision& c) {
    GameManager* g = gm();
    if (!g || g->CurrentGamestatus != GameStatus::Playing || !c.gameObject) return;
    GameObject& other = *c.gameObject;
    MatchHooks& hooks = MatchHooks::Get();
    Transform* parent = g->CloneParent ? &g->CloneParent->transform() : nullptr;

    if (other.CompareTag("DestroyerObstacle")) {
        // Read before the two calls below, since both are handed this object and can change its
        // state or position. A piece that had already left play does not break into parts again.
        const bool inPlay = !leftPlay;
        const Vec3 at = transform().position();
        if (EnvironmentCollider::Instance) EnvironmentCollider::Instance->GoldyTriggerEventDestroyer(&gameObject());
        if (WaterCollider::Instance) WaterCollider::Instance->WaterTrigger(&gameObject());
        // It breaks with its own level, its own side's set and its own colours.
        if (inPlay && PowerShootBreak::Instance)
            PowerShootBreak::Instance->InstantiateParts(at, CurrentLevel, isAI ? 1 : 0,
                                                        PowerShootBreak::ColorsOf(*this));
        return;
    }
    if (!isAI) {
        // The two powers are tested separately, so with both on, both effects appear. They also
        // come before the contact list is checked and so do not depend on it.
        if (Globals.isShieldPower)
            scene().Instantiate(g->PowerShieldParticle, transform().position(), QuatIdentity(), parent);
        if (Globals.isSwordPower)
            scene().Instantiate(g->PowerSwordParticle, transform().position(), QuatIdentity(), parent);
    }
    // Returning here means the struck computer piece gives no hit event, pooled effect, haptic or
    // flash from this side of the contact.
    if (!isAI && isPowerdhot && !g->isAITurn && IsComputerPiece(other)) {
        if (EnvironmentCollider::Instance) EnvironmentCollider::Instance->GoldyTriggerEventPowerShot(&other);
        return;
    }
    if (c.contacts.empty()) return;
    const Vec3 point = c.contacts[0].point;
    const Vec3 normal = c.contacts[0].normal;
    // Rounded to three decimals for the trace: 2.34567 becomes 2.346.
    const double impulse = std::round(double(glm::length(c.impulse)) * 1000.0) / 1000.0;
    if (StartsWith(other.tag, "Player")) {
        // Both pieces hear the contact; the one with the lower number reports it.
        const auto* otherPiece = other.GetComponent<PlayerController>();
        // With ids 3 and 7, only piece 3 emits the event. A tagged object without a controller
        // cannot report for itself, so this piece does, with b as 0.
        if (!otherPiece || pieceId < otherPiece->pieceId)
            MatchEvents::Emit("hit", {{"a", pieceId},
                                      {"b", otherPiece ? otherPiece->pieceId : 0},
                                      {"impulse", impulse},
                                      {"size",
                                       {std::round(double(transform().localScale.x) * 100.0) / 100.0,
                                        std::round(double(other.transform().localScale.x) * 100.0) / 100.0}},
                                      {"at", Rounded(point)}});
        // Outside the id test on purpose of effect: each piece that handles the contact plays its
        // own hit effect and flashes its own colour.
        PooledHit(*g, point, UpToNormal(normal));
        hooks.LightHaptic();
        if (auto* flash = gameObject().GetComponent<PlayerColorChanger>()) flash->PlayerLightning();
    } else if (other.CompareTag("Wall")) {
        MatchEvents::Emit("barrier", {{"piece", pieceId}, {"impulse", impulse}, {"at", Rounded(point)}});
        scene().Instantiate(ParticleCollision, point, UpToNormal(normal), parent);
        PooledHit(*g, point, UpToNormal(normal));
        hooks.LightHaptic();
        if (auto* flash = gameObject().GetComponent<PlayerColorChanger>()) flash->PlayerLightning();
        if (g->PointEffect) PointsUptext(10);
        // A piece must not come to rest pressed against a wall.
        Rigidbody* body = rb();
        // Scaling the impulse by mass gives the same change of speed to light and heavy pieces:
        // mass 3 gets an impulse of 3, which is 1 unit of speed along the normal. Pieces faster
        // than 0.1 are left to their own bounce.
        if (body && glm::length(body->velocity()) <= 0.1f)
            body->AddForce(normal * body->mass, ForceMode::Impulse);
    }
}

// The sword cuts when the bodies part, not when they touch, so the ordinary hit has already been
// handled by OnCollisionEnter.
void PlayerController::OnCollisionExit(const Collision& c) {
    if (isAI || !isSwordPowerdhot || !c.gameObject || !IsComputerPiece(*c.gameObject)) return;
    StartSequence(DestroyObjectParts(c.gameObject));
}

Sequence PlayerController::DestroyObjectParts(Ref<GameObject> other) {
    auto* cut = other ? other->GetComponent<PlayerController>() : nullptr;
    // A target without a controller is still taken out, but one that has left play is skipped, so
    // repeated contacts do not cut it twice.
    if (other && (!cut || !cut->leftPlay)) {
        const Vec3 at = other->transform().position();
        if (EnvironmentCollider::Instance) EnvironmentCollider::Instance->GoldyTriggerEventDestroyer(other.Get(), true);
        // The reference is tested again because the call above was handed the object and may have
        // ended it. The position for the fragments was saved beforehand for the same reason.
        if (WaterCollider::Instance && other) WaterCollider::Instance->WaterTrigger(other.Get());
        // The fragments are the cut piece's: its level and its first colour.
        if (cut && PowerShootBreak::Instance)
            PowerShootBreak::Instance->InstantiateParts(at, cut->CurrentLevel, 1,
                                                        {PowerShootBreak::ColorsOf(*cut).front()});
    }
    co_await NextFrame();
}

void PlayerController::OnTriggerEnter(Collider& other) {
    // Only a computer king sets the multiplier. Each further zone it enters overwrites the value,
    // so the last one counts.
    if (!other.gameObject().CompareTag("BonusLevel") || CurrentLevel != 0 || !isAI) return;
    if (auto* zone = other.gameObject().GetComponent<DaimondMultiplier>()) {
        Globals.DiamondBonusMultiplier = zone->diamondMultiplier;
        MatchHooks::Get().diamondUpEffect(transform().position());
    }
}

void PlayerController::PointsUptext(int p) {
    GameManager* g = gm();
    if (!g || !g->PointEffect) return;
    GameObject* text =
        scene().Instantiate(g->PointsUpGameobject, transform().position() + g->PointsUpOffset, QuatIdentity(),
                            g->CloneParent ? &g->CloneParent->transform() : nullptr);
    if (!text) return;
    if (auto* label = text->GetComponentInChildren<NumberLabel>(true)) label->text = "+" + std::to_string(p);
    // The text grows with the piece: with both factors at 1, a piece of scale 1.5 gets text 1.5
    // times its prefab size.
    text->transform().localScale *= transform().localScale.x * g->PointsUpOffsetScale * g->TextScaleFactor;
}

}  // namespace pf
