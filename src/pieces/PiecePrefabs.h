#pragma once
// Templates of the pieces of both sides and of their effects.

namespace pf {

class PrefabLibrary;

// Radius and height of a level-1 pawn's puck before level scaling.
inline constexpr float kPuckRadius = 0.35f;
inline constexpr float kPuckHeight = 0.3f;

void RegisterPiecePrefabs(PrefabLibrary& prefabs);

}  // namespace pf
