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

void WaterCollider::OnTriggerEnter(Collider& c) {
    GameManager* g = GameManager::instance;
    if (!g) return;
    GameObject& other = OwnerOf(c);
    if (StartsWith(other.tag, "Player1")) {
        auto* pc = other.GetComponent<PlayerController>();
        StartSequence(ScaleUpObject(g->ScaleDelay, pc ? pc->aiIndex : 0));
    } else if (StartsWith(other.tag, "Player2")) {
        StartSequence(ScaleUpObject(g->ScaleDelay, 99));
    } else if (other.CompareTag("Wall")) {
        g->DeactivatedObject.push_back(&other);
        other.SetActive(false);
    }
}

void WaterCollider::WaterTrigger(GameObject* other) {
    GameManager* g = GameManager::instance;
    if (!g || !other) return;
    if (StartsWith(other->tag, "Player")) {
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
