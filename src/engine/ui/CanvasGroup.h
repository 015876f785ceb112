#pragma once
// Settings for a widget and everything under it: the opacity multiplies down the
// tree, a group that is not interactable disables the buttons in it (they still
// take presses), and a group that does not block raycasts lets presses through to
// whatever lies below, the 3D world included.

#include "engine/core/Component.h"
#include "engine/ui/UnitFloat.h"

namespace pf::ui {

class CanvasGroup : public Component {
  public:
    UnitFloat alpha{1.f};
    bool interactable = true;
    bool blocksRaycasts = true;
    // Starts afresh here: the groups above no longer count.
    bool ignoreParentGroups = false;
};

}  // namespace pf::ui
