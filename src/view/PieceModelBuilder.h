#pragma once
// The visible model of a piece, built from procedural meshes. A model family gives
// the outline of the puck (round, hexagon, square, a stepped spool...) and the style
// of what stacks on it as the level rises: rings, domes and spires; battlements,
// orbs and columns; or fins, pyramids and a crown. Level 1 is the bare puck, and each
// level adds a tier or an ornament; the king is a taller figure with a round head for
// its crown. The player's skin adds its pattern and finish. Units are the piece
// template's: the puck is kPuckRadius wide and kPuckHeight tall, centred on the
// piece's origin.

#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace pf {

class GameObject;
class Scene;
struct TeamPalette;

class PieceModelBuilder {
  public:
    static constexpr int kRichestLevel = 7;  // higher levels wear this look
    // The shop's three pages of nine; 0 is a fresh install's. Other indices wrap.
    static constexpr int kFamilies = 27;

    // Matches PieceArt::ModelBuilder, so it can be installed there. The computer's
    // pieces always wear the first family.
    static GameObject* Build(Scene& scene, int level, bool ai, int modelIndex, int skinIndex);
    static GameObject* Build(Scene& scene, int level, const TeamPalette& palette, int family = 0);
    // The body's material for a skin's finish (white, for a colour to be set).
    static Material BodyMaterial(const TeamPalette& palette);
    // Top of the first family's model of the level above the piece's centre; a built
    // model's own top is its PieceSkin's height.
    static float ModelTop(int level);
    // Where the king's crown sits, above the piece's centre.
    static constexpr float kKingCrownHeight = 0.71f;
};

}  // namespace pf
