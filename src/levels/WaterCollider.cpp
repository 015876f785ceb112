#include "levels/WaterCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "match/GameManager.h"
#include "pieces/PieceQueries.h"
#include "pieces/PlayerController.h"

namespace pf {

void WaterCollider::Awake() { Instance = this; }

void WaterCollider::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

namespace {
// A piece is credited to its shooter once: a body bobbing across the water's top, or
// growing there, is still the one knock-out.
bool FirstCredit(GameObject& piece) {
    auto* pc = piece.GetComponent<PlayerController>();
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
    if (StartsWith(other.tag, "Player1")) {
        if (!FirstCredit(other)) return;
        auto* pc = other.GetComponent<PlayerController>();
        StartSequence(ScaleUpObject(g->ScaleDelay, pc ? pc->aiIndex : 0));
    } else if (StartsWith(other.tag, "Player2")) {
        if (FirstCredit(other)) StartSequence(ScaleUpObject(g->ScaleDelay, 99));
    } else if (other.CompareTag("Wall")) {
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
        scene().Destroy(other, 3.f);
    }
}

Sequence WaterCollider::ScaleUpObject(float delay, int playerturnindex) {
    co_await Wait(delay);
    GameManager* g = GameManager::instance;
    if (!g) co_return;
    if (PlayerController* shooter = g->lastShootPlayerController.Get(); shooter && g->lastFire != playerturnindex)
        shooter->IncreaseMyKillCount();
}

}  // namespace pf
