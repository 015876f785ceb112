#pragma once
// The physics layers the game's objects live on.

#include "engine/physics/Layers.h"

namespace pf {

// The player's pieces rest on "stone"; before a computer shot they move to the layer
// that rays and picking skip.
inline int StoneLayer() {
    static const int layer = LayerMask::NameToLayer("stone");
    return layer;
}

// Barriers and walls: they block the computer's clear-shot rays.
inline int BarrierLayer() {
    static const int layer = LayerMask::NameToLayer("Layer9");
    return layer;
}

}  // namespace pf
