/*
 * Turns pieces and walls that enter the water into splash events, delayed kill credits and sunk
 * barriers. OnTriggerEnter and WaterTrigger are two ways in; both pass pieces through FirstCredit,
 * so one counted by either is not counted again by the other. Both then start ScaleUpObject, which
 * settles the credit after a delay.
 */
#include "levels/WaterCollider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "match/GameManager.h"
#include "match/MatchEvents.h"
#include "pieces/PieceQueries.h"
#include "pieces/PlayerController.h"

namespace pf {

void WaterCollider::Awake() {
    Instance = this;
}

void WaterCollider::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

namespace {
// A piece is credited to its shooter once: a body bobbing across the water's top, or
// growing there, is still the one knock-out.
bool FirstCredit(GameObject& piece) {
    auto* pc = piece.GetComponent<PlayerController>();
    // Without a controller there is nowhere to keep the mark, so such an object passes every time.
    if (!pc) return true;
    if (pc->shooterCredited) return false;
    pc->shooterCredited = true;
    return true;
}
}  // namespace

void WaterCollider::OnTriggerEnter(Collider& c) {
    GameManager* g = GameManager::instance;
    if (!g) return;
    GameObject& other = OwnerOf(c);
    auto splash = [&other](const char* what) {
        const auto* pc = other.GetComponent<PlayerController>();
        const Vec3 at = other.transform().position();
        MatchEvents::Emit(
            "splash", {{"what", what},
                       {"piece", pc ? pc->pieceId : 0},
                       {"size", std::round(double(other.transform().localScale.x) * 100.0) / 100.0},
                       {"at",
                        {std::round(double(at.x) * 100.0) / 100.0, std::round(double(at.y) * 100.0) / 100.0,
                         std::round(double(at.z) * 100.0) / 100.0}}});
    };
    if (StartsWith(other.tag, "Player1")) {
        if (!FirstCredit(other)) return;
        splash("piece");
        auto* pc = other.GetComponent<PlayerController>();
        StartSequence(ScaleUpObject(g->ScaleDelay, pc ? pc->aiIndex : 0));
    } else if (StartsWith(other.tag, "Player2")) {
        if (!FirstCredit(other)) return;
        splash("piece");
        // 99 takes the place of a computer side's index, so this fall earns a credit unless
        // lastFire is 99.
        StartSequence(ScaleUpObject(g->ScaleDelay, 99));
    } else if (other.CompareTag("Wall")) {
        splash("barrier");
        g->DeactivatedObject.push_back(&other);
        other.SetActive(false);
    }
}

void WaterCollider::WaterTrigger(GameObject* other) {
    GameManager* g = GameManager::instance;
    if (!g || !other) return;
    if (StartsWith(other->tag, "Player")) {
        if (!FirstCredit(*other)) return;
        auto* pc = other->GetComponent<PlayerController>();
        StartSequence(ScaleUpObject(g->ScaleDelayDestroyer, pc ? pc->aiIndex : 0));
    } else if (other->CompareTag("Wall")) {
        // Here a wall is destroyed after 3 seconds, not switched off and listed in
        // DeactivatedObject as in OnTriggerEnter.
        scene().Destroy(other, 3.f);
    }
}

// The manager, shooter and lastFire are read after the wait, not at the moment of the fall. A
// piece of side 1 pays when lastFire is 0 but not when it is 1, so a side earns nothing for its
// own pieces.
Sequence WaterCollider::ScaleUpObject(float delay, int playerturnindex) {
    co_await Wait(delay);
    GameManager* g = GameManager::instance;
    if (!g) co_return;
    if (PlayerController* shooter = g->lastShootPlayerController.Get();
        shooter && g->lastFire != playerturnindex)
        shooter->IncreaseMyKillCount();
}

}  // namespace pf
