#pragma once
// The end of a round on screen: confetti over the island when the player wins, and,
// until the HUD draws it, the round's result text in front of the camera.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace pf {

class GameObject;

class RoundCelebration : public Component {
  public:
    bool showResultText = true;

    void Start() override;
    void LateUpdate() override;

  private:
    Ref<GameObject> banner_;
    bool over_ = false;
    float shownFor_ = 0;
};

}  // namespace pf
