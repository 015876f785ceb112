#pragma once
// The shop's hint: while "ShopTutActivated" is 1 an overlay with two hands shows over the
// shop and the buttons that would lead away from the lesson take no presses.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace pf {

class GameObject;
namespace ui {
class Button;
}

class ShopTutorials : public Component {
  public:
    static inline ShopTutorials* Instance = nullptr;

    Ref<GameObject> UIPanel, Hand1, Hand2;
    std::vector<Ref<ui::Button>> unnecessaryitem;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void UpdateTutorial();
    void SetTutOn();
    bool shown() const;
};

}  // namespace pf
