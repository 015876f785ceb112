#pragma once
// A pressable widget. A press on it (or on a widget inside it) followed by a release
// over it is a click and calls onClick; a release elsewhere is not. While held with
// the pointer over it, it shows pressed: tinted and a little smaller. When it is not
// interactable (its flag, or a canvas group above it) presses on it are still taken
// from the world but do nothing, and it shows the disabled tint. The tints colour
// the whole button, its label included.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pf::ui {

class Button : public Component {
  public:
    std::function<void()> onClick;
    bool interactable = true;
    Vec4 normalTint{1.f};
    Vec4 pressedTint{0.86f, 0.86f, 0.86f, 1.f};
    Vec4 disabledTint{0.62f, 0.62f, 0.66f, 0.72f};
    float pressedScale = 0.94f;

    // Calls onClick now if the button is live and interactable; true when it did.
    // The pointer path goes through here too.
    bool Click();

    // Held down by the pointer (pressed on it and not yet released).
    bool isHeld() const { return held_; }
    // Held with the pointer over it: what the pressed look shows.
    bool showsPressed() const { return held_ && pointerOver_; }
    int clickCount() const { return clicks_; }
    // The colour multiplier for its current state; `groupsAllow` is false when a
    // canvas group above it is not interactable.
    Vec4 Tint(bool groupsAllow) const;

    void OnDisable() override;

  private:
    friend class UiSystem;
    bool held_ = false;
    bool pointerOver_ = false;
    int clicks_ = 0;
};

}  // namespace pf::ui
