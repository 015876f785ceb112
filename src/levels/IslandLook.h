#pragma once
// What the renderer needs to draw an island: its size and colours.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pf {

class IslandLook : public Component {
public:
    float radius = 4;  // a disc's radius; a box's half-diagonal reach
    float height = 1.2f;
    bool box = false;  // a box island: halfX by halfZ, else a disc of `radius`
    float halfX = 0, halfZ = 0;
    Vec4 topColor{0.93f, 0.86f, 0.68f, 1};
    Vec4 sideColor{0.55f, 0.42f, 0.3f, 1};
    Vec4 trimColor{1, 1, 1, 1};
};

}  // namespace pf
