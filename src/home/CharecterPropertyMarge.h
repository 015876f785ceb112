#pragma once
// On each pawn object of the home board: its level.

#include "engine/core/Component.h"

namespace pf {

class CharecterPropertyMarge final : public Component {
  public:
    int CurrentSkill = 1;
};

}  // namespace pf
