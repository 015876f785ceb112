#pragma once
// The first-run tutorial's screen: the instruction line, the pointing hand of step 1, the
// skip button, and the OK button once the last step is reached. It mirrors the tutorial
// each frame; the buttons call its finish. The hand stands on the player's piece wherever
// the camera shows it, and over and over draws it back, away from the piece to knock off.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace pf {

class GameObject;
class Scene;
namespace ui {
class Button;
class Text;
}  // namespace ui

class TutorialView : public Component {
  public:
    Ref<ui::Text> text;
    Ref<ui::Button> ok, skip;
    Ref<GameObject> hand;

    static TutorialView* Build(Scene& scene);
    void LateUpdate() override;

    // Seconds of one press-and-pull of the hand, and how far it pulls (reference units).
    static constexpr float kHandCycle = 1.6f;
    static constexpr float kHandPull = 150.f;

  private:
    void FollowPiece(GameObject& hand);
    float handTime_ = 0;
};

}  // namespace pf
