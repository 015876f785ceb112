#pragma once
// The arena volume covering the island: a piece that leaves it is out of play.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace pf {

class EnvironmentCollider : public Component {
public:
    static inline EnvironmentCollider* Instance = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void OnTriggerExit(Collider& other) override;

    void GoldyTriggerEvent(GameObject* other);
    void GoldyTriggerEventPowerShot(GameObject* other);
    // bySword: the sword cut through it rather than a destroyer obstacle (same rules).
    void GoldyTriggerEventDestroyer(GameObject* other, bool bySword = false);

    Sequence StartParticle1(Ref<GameObject> go);
    Sequence StartParticle2(Ref<GameObject> go);
    Sequence StartParticlePowerShoot(Ref<GameObject> go, int currentLevel);

private:
    enum class Path { Edge, PowerShot, Destroyer, Sword };
    void TakeOut(GameObject* other, Path path);
};

}  // namespace pf
