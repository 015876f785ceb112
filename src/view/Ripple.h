#pragma once
// A ring that spreads and fades (water rings, shock rings). Restarts whenever the
// object is shown again, so pooled effects replay it.

#include "engine/core/Component.h"

namespace pf {

class Ripple : public Component {
  public:
    float duration = 0.8f;
    float startScale = 0.3f;
    float endScale = 1.6f;
    float startAlpha = 0.8f;

    void OnEnable() override;
    void Update() override;

  private:
    float age_ = 0;
};

}  // namespace pf
