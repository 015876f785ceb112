#include "engine/ui/Button.h"

namespace pf::ui {

bool Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    ++clicks_;
    // The handler may destroy this button or load another scene: keep nothing of
    // ours alive across the call.
    std::function<void()> handler = onClick;
    if (handler) handler();
    return true;
}

Vec4 Button::Tint(bool groupsAllow) const {
    if (!interactable || !groupsAllow) return disabledTint;
    return showsPressed() ? pressedTint : normalTint;
}

void Button::OnDisable() {
    held_ = pointerOver_ = false;
}

}  // namespace pf::ui
