#pragma once
// Reads the level tables, the island templates and their barriers (data/levels.json).
// Call after the arena tables are loaded: islands are checked against its sizes and
// spawn layouts.

namespace pf {

class ContentDir;

void LoadLevelTables(ContentDir& dir);

}  // namespace pf
