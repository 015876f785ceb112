#pragma once
// The powers as they show on a piece: the sword's blade beside every player piece while
// the sword is on (lit and raised on the armed piece), the shield's dome over every
// player piece while the shield is on, and the power-shot materials (authored with the
// powers) on the model while a power shot lasts. The rules show and hide the power
// holder's looks and set the flags; this follows them each frame.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace pf {

class GameObject;

class PowerLooks : public Component {
  public:
    // Builds the sword and shield looks into the piece template's power holder.
    static void Dress(GameObject& piece);

    void LateUpdate() override;

    bool bladeLit() const { return lit_; }

  private:
    void UpdateSword(GameObject& look, bool armed);
    void UpdateShield(GameObject& look, float modelTop);
    void UpdatePowerShot(GameObject* model, int level, bool on);

    Ref<GameObject> dressedModel_;  // the model the power-shot look was put on
    bool lit_ = false;
    float glow_ = 0;
};

}  // namespace pf
