#pragma once
// The visible model of a piece, built from procedural meshes: a plain puck at level
// 1 that gains a rim ring, a dome, tiers, a spire and a gem as it rises; the king is
// a taller figure with a round head for its crown. Units are the piece template's:
// the puck is kPuckRadius wide and kPuckHeight tall, centred on the piece's origin.

#include "engine/core/Math.h"

namespace pf {

class GameObject;
class Scene;
struct TeamPalette;

class PieceModelBuilder {
  public:
    static constexpr int kRichestLevel = 7;  // higher levels wear this look

    // Matches PieceArt::ModelBuilder, so it can be installed there.
    static GameObject* Build(Scene& scene, int level, bool ai, int modelIndex, int skinIndex);
    static GameObject* Build(Scene& scene, int level, const TeamPalette& palette);
    // Top of the level's model above the piece's centre.
    static float ModelTop(int level);
    // Where the king's crown sits, above the piece's centre.
    static constexpr float kKingCrownHeight = 0.71f;
};

}  // namespace pf
