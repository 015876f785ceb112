#pragma once
// A steady beat for markers: the object swells and shrinks, can bob up and down, and
// its first mesh material breathes between two opacities. Runs on real time, so
// slow motion does not stall it.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pf {

class Pulse : public Component {
  public:
    float frequency = 1.4f;     // beats per second
    float scaleAmount = 0.08f;  // fraction of the resting scale
    float bobHeight = 0;        // world units, up and down around the resting place
    float alphaLow = 1, alphaHigh = 1;

    void OnEnable() override;
    void Update() override;

  private:
    Vec3 restScale_{1.f};
    Vec3 restPosition_{0.f};
    bool captured_ = false;
    double startedAt_ = 0;
};

}  // namespace pf
