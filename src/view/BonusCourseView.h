#pragma once
// Dresses the bonus coin course as the game builds it: the floor as a box island with
// its foam and rocks, the walls as stone, the coins as spinning gold, the target pads as
// rings with their multiplier ("x2") and a bobbing arrow until a piece reaches them, the
// pieces in the player's chosen model and skin with their aim line, trail and touch
// hint, and the sea under it all. It looks for new parts every frame, so a course
// rebuilt for a second chance is dressed on the frame it appears.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace pf {

class GameObject;
class Scene;

class BonusCourseView : public Component {
  public:
    static BonusCourseView* Install(Scene& scene);
    void LateUpdate() override;

    // The drawn parts of one course part, by its name; false for a part it does not know.
    static bool DressPart(GameObject& part);

  private:
    Ref<GameObject> sea_;
};

// Turns its object about the vertical, for the coins.
class Spin : public Component {
  public:
    float degreesPerSecond = 160;
    float phase = 0;  // degrees at time 0
    void Update() override;
};

}  // namespace pf
