#pragma once
// The drawn fragments of a cut or smashed piece: chips, wedges and slivers in the
// broken piece's own colours (the break hands each its colour) and its side's finish,
// so they read as pieces of it. Installs the colour source the break reads.

#include <memory>

#include "engine/core/Component.h"

namespace pf {

class PrefabLibrary;

class FragmentLook : public Component {
  public:
    // Wraps the game's fragment templates in `base` with their looks.
    static void Register(PrefabLibrary& prefabs, std::shared_ptr<PrefabLibrary> base);

    void LateUpdate() override;

  private:
    bool painted_ = false;
};

}  // namespace pf
