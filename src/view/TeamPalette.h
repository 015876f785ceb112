#pragma once
// The colours and surface each side wears. The player's sides are light and the
// computer's dark, so the two read apart by lightness as well as by hue. A player skin
// is more than colours: its pattern (bands, studs, a stripe...) and its finish (matte,
// satin, metal, glass) set it apart at a glance on a small piece.

#include "engine/core/Math.h"

namespace pf {

enum class SkinPattern { Plain, Bands, Studs, Stripe, TwoTone, Notches, Halo, Spots, kCount };
enum class SkinFinish { Matte, Satin, Metal, Glass, kCount };

struct TeamPalette {
    Vec3 body;    // sides of the pieces
    Vec3 top;     // top faces
    Vec3 accent;  // rings, domes and spires
    Vec3 trim;    // a band at the foot, for contrast with the ground
    Vec3 glow;    // turn marker, aim line end, trails
    Vec4 labelOutline;
    SkinPattern pattern = SkinPattern::Plain;
    SkinFinish finish = SkinFinish::Matte;

    // The player's skins: 0 is a fresh install's, 1..kPlayerSkins-1 the shop's (its
    // flat index). Computer skins by AiSkinIndex (1..3; other values take the first).
    // Out-of-range indices wrap rather than fail.
    static constexpr int kPlayerSkins = 28;
    static const TeamPalette& Player(int skin);
    static const TeamPalette& Computer(int skin);
    static const TeamPalette& For(bool computer, int skin) {
        return computer ? Computer(skin) : Player(skin);
    }
};

}  // namespace pf
