#pragma once
// Relays animation events to the haptics.

#include "engine/core/Component.h"

namespace pf {

class TinyHaptic : public Component {
  public:
    void playMediumHaptic();
    void playHeavyHaptic();
};

}  // namespace pf
