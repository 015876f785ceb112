#pragma once
// The start-up loader (scene 0): the game's name, a bar that fills with the real progress
// of the game scene's load, and a fade out once the load is done. It survives the load it
// shows, then removes itself. Reads "TComplete" to choose the scene: 1 the game, otherwise
// the first-run tutorial.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace pf {

class Scene;

namespace ui {
class Image;
class Text;
}  // namespace ui

class CustomeLoader : public Component {
  public:
    static constexpr int kSortOrder = 1100;  // over every screen and the fade

    Ref<ui::Image> LoadingSlider;
    Ref<ui::Text> percentText;
    float progress = 0;
    // The scene to load by build index (the program's scene manager).
    std::function<void(int buildIndex, std::function<void(float)> progress)> loadScene;

    static CustomeLoader* Create(Scene& scene);

    // Reads "TComplete" and asks for the scene it names.
    void Begin();
    void LateUpdate() override;
    void SetProgress(float p);
    bool done() const { return done_; }

  private:
    bool done_ = false;
    float fadeLeft_ = 0.3f;
};

}  // namespace pf
