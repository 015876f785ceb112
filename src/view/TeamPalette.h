#pragma once
// The colours each side wears. The player's sides are light and the computer's dark,
// so the two read apart by lightness as well as by hue.

#include "engine/core/Math.h"

namespace pf {

struct TeamPalette {
    Vec3 body;    // sides of the pieces
    Vec3 top;     // top faces
    Vec3 accent;  // rings, domes and spires
    Vec3 trim;    // a band at the foot, for contrast with the ground
    Vec3 glow;    // turn marker, aim line end, trails
    Vec4 labelOutline;

    // Player skins by the saved skin index; computer skins by AiSkinIndex (1..3; other
    // values take the first). Out-of-range indices wrap rather than fail.
    static const TeamPalette& Player(int skin);
    static const TeamPalette& Computer(int skin);
    static const TeamPalette& For(bool computer, int skin) {
        return computer ? Computer(skin) : Player(skin);
    }
};

}  // namespace pf
