#pragma once
// The drawn parts of a piece that is not a match piece (the bonus course's and the
// first-run tutorial's): its model in the side's skin and family, rebuilt when its level
// changes, the aim line while it is pulled, and the trail while it slides. The owner's
// view feeds it the piece's state once a frame.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace pf {

class GameObject;

class FlickLook : public Component {
  public:
    int holderSlot = 2;  // child the model is built under
    int trailSlot = -1;  // child that carries the trail; -1: none
    bool ai = false;
    int family = 0;  // the player's chosen model
    int skin = 0;
    float trailSpeed = 1.2f;  // the trail shows above this speed

    // Adds the line and the trail; `ai`, `family` and `skin` are read from here on.
    static FlickLook* Dress(GameObject& piece, bool ai, int holderSlot, int trailSlot);
    // Level 0 is the king. `aimEnd` counts only while `aiming`.
    void Show(int level, bool aiming, Vec3 aimEnd, bool sliding);

    GameObject* model() const { return model_.Get(); }
    int builtLevel() const { return builtLevel_; }

  private:
    void Rebuild(int level);

    Ref<GameObject> model_;
    int builtLevel_ = -1;
};

}  // namespace pf
