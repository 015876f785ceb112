#pragma once
// The volume under the water surface: decides which shooter is credited for a piece
// that falls in, and sinks walls that are pushed in.

#include "engine/core/Component.h"

namespace pf {

class WaterCollider : public Component {
public:
    static inline WaterCollider* Instance = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider& other) override;

    void WaterTrigger(GameObject* other);
    Sequence ScaleUpObject(float delay, int playerturnindex);
};

}  // namespace pf
