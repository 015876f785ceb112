#pragma once
// Spins its object about its own y axis: the arms and blades of moving barriers.

#include "engine/core/Component.h"

namespace pf {

class RotateMe : public Component {
  public:
    float Speed = 90;  // degrees per second

    void Update() override;
};

}  // namespace pf
