#pragma once
// Everything a piece shows beyond its model, driven each frame from the piece's own
// state: the aim line and its arrow head, the trail while it slides, the hit flash
// (PlayerColorChanger's tint times the model's colours, plus a short glow), the
// number label and crown kept above the model's top, the crown on a winning king,
// and the side's colours on the turn marker and the shooter highlight.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace pf {

class GameObject;
class PlayerController;
struct TeamPalette;

class PieceView : public Component {
  public:
    // Child index of the aim arrow head, past the template's slots.
    static constexpr int kAimHeadSlot = 9;
    static constexpr int kCrownSlot = 3;
    static constexpr int kTrailSlot = 6;

    float flashDecay = 5;     // glow lost per second after a hit
    float trailSpeed = 1.2f;  // the trail shows above this speed

    void LateUpdate() override;
    void OnCollisionEnter(const Collision& c) override;

    float flash() const { return flash_; }

  private:
    void Recolor(const TeamPalette& palette);
    void UpdateAim(PlayerController& pc, const TeamPalette& palette);
    void UpdateTrail(PlayerController& pc, const TeamPalette& palette);
    void UpdateCrown(PlayerController& pc);

    Ref<GameObject> model_;  // the skin holder's model the colours were set for
    float flash_ = 0;
    float crownGrowth_ = 0;
};

}  // namespace pf
