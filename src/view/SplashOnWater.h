#pragma once
// Spawns a splash where a piece drops through the water surface. The water volume
// is a trigger deep enough to catch everything, so the surface crossing is watched
// here instead, once per fall.

#include <string>

#include "engine/core/Component.h"

namespace pf {

class SplashOnWater : public Component {
  public:
    std::string effect = "WaterParticle";

    void OnEnable() override { armed_ = false; }
    void LateUpdate() override;

    // Height of the water surface of the arena in play; false when there is none.
    static bool WaterHeight(float& height);

  private:
    bool armed_ = false;  // the piece was above the surface in the last frame
};

}  // namespace pf
