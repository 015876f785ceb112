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

// Fragments of a broken piece: they touch the ground and the pieces but pass through
// one another, as their pile-ups cost contacts without showing.
inline int FragmentLayer() {
    static const int layer = LayerMask::NameToLayer("TransparentFX");
    return layer;
}

}  // namespace pf
