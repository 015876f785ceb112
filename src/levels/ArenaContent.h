#pragma once
// Reads the islands, spawn layouts and first-level places (data/arena.json).

namespace pf {

class ContentDir;

void LoadArenaTables(ContentDir& dir);

}  // namespace pf
