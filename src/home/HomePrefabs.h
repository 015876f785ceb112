#pragma once
// Templates of the home board: a cell ("GridCell": a tile with the highlight that shows
// under a drag as its fifth child), the pawn and king objects of the board, and the
// pawn and merge effect. The presentation re-registers them with their looks.

#include "engine/core/Math.h"

namespace pf {

class GameObject;
class PrefabLibrary;
class Scene;

inline constexpr int kCellHighlightSlot = 4;

void RegisterHomePrefabs(PrefabLibrary& prefabs);

// A board pawn ("Player2", pickable, never pushed) or the king ("Player2Boss") of the given
// model tier and level, with its model from PieceArt in the shop's model and skin.
GameObject* BuildBoardPawn(Scene& scene, int tier, int level, int skin, int modelIndex = 0);

}  // namespace pf
