#pragma once
// A barrier part that shuttles along its local x or z axis between two turning points
// at a constant speed; only the magnitude of the start speed counts. The part is
// played back by the shot recorder like the pieces: it stands still while rewound and
// carries on afterwards from the rewound place in the direction it travelled then.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rewindable.h"

namespace pf {

class FlatBoxAnim : public Component, public RewindPhase {
  public:
    float speed = 1;  // units per second
    bool isx = true;
    bool isz = false;
    float minpos = -1, maxpos = 1;  // local coordinates

    void Start() override;
    void Update() override;

    float CapturePhase() const override { return speed; }
    void RestorePhase(float phase) override { speed = phase; }

  private:
    float startspeed_ = 1;
    Ref<Rewindable> rewind_;
};

}  // namespace pf
