#pragma once
// A saved or authored placement: world position, Euler angles in degrees, local scale.

#include "engine/core/Math.h"

namespace pf {

struct GTransform {
    Vec3 position{0.f};  // world
    Vec3 rotation{0.f};  // Euler degrees
    Vec3 scale{1.f};     // local
};

}  // namespace pf
