#pragma once
// The king's crown: every time it is shown it drops into place and bounces up.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pf {

class CrownOnEnable : public Component {
  public:
    float punchPower = 2;
    float time = 2;
    Vec3 startpos{0, 1.65f, 0};   // above the regular piece model
    Vec3 startposChess{0, 3, 0};  // above the taller models

    void OnEnable() override;
};

}  // namespace pf
