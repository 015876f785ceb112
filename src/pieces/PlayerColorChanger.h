#pragma once
// The colour flash of a piece on a hit, fading back each frame; also releases the
// piece's movement constraints half a second after it is created.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pf {

class PlayerColorChanger : public Component {
public:
    Vec4 startColor{1, 1, 1, 1};
    Vec4 color{1, 1, 1, 1};  // the current tint, read by the renderer

    void Start() override;
    void Update() override;
    void PlayerLightning();
    void HandLeRotation();
};

}  // namespace pf
