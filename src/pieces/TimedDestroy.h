#pragma once
// Removes a short-lived effect object after its lifetime.

#include "engine/core/Component.h"

namespace pf {

class TimedDestroy : public Component {
public:
    float lifetime = 2;
    void Start() override;
};

}  // namespace pf
