#pragma once
// Reads the level tables, the island templates and their barriers (data/levels.json).
// Call after the arena tables are loaded: islands are checked against its sizes and
// spawn layouts.

#include <vector>

#include "engine/core/Math.h"

namespace pf {

class ContentDir;

void LoadLevelTables(ContentDir& dir);

// The army stands on every island in its home formation: each of `spots` (the board's
// cells and the king's place, from the home island's centre), moved by the size's and
// the rectangle's offsets, must stand on every island it can meet, a piece's width
// inside the edge. Call once both tables are loaded.
void CheckFormationFits(ContentDir& dir, const std::vector<Vec3>& spots);

}  // namespace pf
