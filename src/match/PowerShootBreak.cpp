#include "match/PowerShootBreak.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "match/GameManager.h"
#include "pieces/PieceLayers.h"

namespace pf {

std::vector<Vec4> PowerShootBreak::ColorsOf(const PlayerController& piece) {
    std::vector<Vec4> c = PieceColors ? PieceColors(piece) : std::vector<Vec4>{};
    if (c.empty()) c.push_back(Vec4(1.f));
    return c;
}

void PowerShootBreak::Awake() {
    if (!Instance) Instance = this;
    Physics::IgnoreLayerCollision(FragmentLayer(), FragmentLayer());
}

void PowerShootBreak::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void PowerShootBreak::InstantiateParts(Vec3 position, int currentLevel, int playerIndex,
                                       const std::vector<Vec4>& colors) {
    GameManager* g = GameManager::instance;
    Transform* parent = g && g->CloneParent ? &g->CloneParent->transform() : nullptr;
    scene().Instantiate(puckbreakBreakPrefab, position, QuatIdentity(), parent);
    const auto& sets = playerIndex != 0 ? AICharacterPeseObject : CharacterPeseObject;
    if (sets.empty()) return;
    const DestructionObjectClass& set = sets[size_t(std::clamp(currentLevel, 0, int(sets.size()) - 1))];
    for (size_t i = 0; i < set.Objects.size(); ++i) {
        GameObject* part =
            scene().Instantiate(set.Objects[i], position + set.Positions[i], QuatIdentity(), parent);
        if (!part) continue;
        part->layer = FragmentLayer();
        auto* look = part->GetComponent<BreakPart>();
        if (!look) look = part->AddComponent<BreakPart>();
        look->color = colors.empty() ? Vec4(1.f) : colors[size_t(Random::Range(0, int(colors.size())))];
        look->level = currentLevel;
        look->side = playerIndex;
        auto* body = part->GetComponent<Rigidbody>();
        if (!body) body = part->AddComponent<Rigidbody>();
        body->mass = stoneMass;
        StartSequence(ScaleDownObjects(part));
    }
}

Sequence PowerShootBreak::ScaleDownObjects(Ref<GameObject> part) {
    ++liveParts_;
    co_await Wait(float(Random::Range(3, 5)));
    if (part) scene().tweens().Scale(*part, Vec3(0.f), ObjectSclaeDownTime);
    co_await Wait(ObjectSclaeDownTime);
    if (part) scene().Destroy(part.Get());
    --liveParts_;
}

}  // namespace pf
