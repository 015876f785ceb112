#pragma once
// The home-board tutorial as the home screen shows it: a dim over the board, a pointing
// hand on the one control of the phase (the pawn button, the merge drag; the play button
// has its own),
// and the play button hidden while the phase asks for something else, the shop button too
// while a purchase or a merge is asked for. The merge hand goes from a pawn to its twin on
// the board, wherever the camera shows them. It mirrors what the
// tutorial says each frame and has no state of its own.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace pf {

class GameObject;
class UIManager;
namespace ui {
class Button;
}

class HomeTutorialView : public Component {
  public:
    Ref<GameObject> overlay, pawnPointer, mergePointer;
    Ref<ui::Button> play, shop;

    // Adds the view to the home screen, over its board and buttons.
    static HomeTutorialView* Build(GameObject& home, UIManager& ui);
    void LateUpdate() override;

    // Seconds of one drag of the merge hand from a pawn onto its twin.
    static constexpr float kMergeCycle = 1.8f;

  private:
    // The merge hand drags, over and over, from one pawn to another of its level.
    void DragBetweenTwins(GameObject& hand);
    float mergeTime_ = 0;
};

}  // namespace pf
