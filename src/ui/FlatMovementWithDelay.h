#pragma once
// Floats a pick-up back and forth along one local axis: x when isx is set (even if
// isz is too), else z, else it stays put. Each leg eases in and out over `speed`
// seconds, then holds.

#include "engine/core/Component.h"

namespace pf {

class FlatMovementWithDelay : public Component {
  public:
    float speed = 1;  // seconds per leg
    bool isx = false;
    bool isz = false;
    float minpos = 0;  // the two ends on that axis, local coordinates
    float maxpos = 0;
    float hold1time = 0;  // pause after reaching minpos
    float hold2time = 0;  // pause after reaching maxpos

    void Start() override;

  private:
    Sequence Loop(int axis);
    void MoveTo(int axis, float value);
};

}  // namespace pf
