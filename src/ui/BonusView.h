#pragma once
// The bonus course's screen: the course's label (new course, second chance, won, lost),
// the coins picked up, and the result's buttons (double the coins, try again, continue,
// no thanks). It mirrors the course each frame; the buttons call its answers.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace pf {

class GameObject;
class Scene;
namespace ui {
class Button;
class Text;
}  // namespace ui

class BonusView : public Component {
  public:
    Ref<GameObject> root;  // the screen, shown while a course runs
    Ref<ui::Text> label, coins;
    Ref<ui::Button> doubleCoins, tryAgain, continueButton, nextTime;

    static BonusView* Build(Scene& scene);
    void LateUpdate() override;
};

}  // namespace pf
