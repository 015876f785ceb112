#pragma once
// A short text shown in the world above a piece: its level number, or a floating
// "+N". The renderer draws it facing the camera.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pf {

class NumberLabel : public Component {
public:
    std::string text;
    Vec4 color{1, 1, 1, 1};
    float size = 0.5f;     // height of the characters in world units
    float riseSpeed = 0;   // floating texts drift up and fade when > 0
    float lifetime = 0;    // > 0: destroyed after this many seconds

    void Start() override;
    void Update() override;

private:
    float age_ = 0;
};

}  // namespace pf
