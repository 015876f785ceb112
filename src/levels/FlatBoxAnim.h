#pragma once
// A barrier part that shuttles along its local x or z axis between two turning points
// at a constant speed; only the magnitude of the start speed counts.

#include "engine/core/Component.h"

namespace pf {

class FlatBoxAnim : public Component {
  public:
    float speed = 1;  // units per second
    bool isx = true;
    bool isz = false;
    float minpos = -1, maxpos = 1;  // local coordinates

    void Start() override;
    void Update() override;

  private:
    float startspeed_ = 1;
};

}  // namespace pf
