#pragma once
// A bonus-course zone: a computer king entering it multiplies the round's coins.

#include "engine/core/Component.h"

namespace pf {

class DaimondMultiplier : public Component {
public:
    int diamondMultiplier = 2;
};

}  // namespace pf
