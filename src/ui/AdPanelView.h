#pragma once
// What the ad network puts on screen: the video panel (a full-screen cover with the
// countdown to the reward and a close button), and the banner strip at the bottom. Both
// follow the ad manager each frame; the panel's cover takes every press beneath it.
// Built with each game scene, on a canvas above the screens.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace pf {

class Scene;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui

class AdPanelView : public Component {
  public:
    static constexpr int kSortOrder = 60;
    static inline AdPanelView* Instance = nullptr;

    static AdPanelView* Create(Scene& scene);

    Ref<GameObject> panel, banner;
    Ref<ui::Text> title, countdown;
    Ref<ui::Image> progress;
    Ref<ui::Button> closeButton;

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;
    // The close button shows and can be pressed.
    bool closable() const;
    // Seconds until the reward, while the panel shows.
    float secondsLeft() const { return secondsLeft_; }
    bool panelShown() const { return shown_; }

  private:
    float secondsLeft_ = 0;
    bool shown_ = false;
};

}  // namespace pf
