#pragma once
// Authored home board (data/home.json): the island, its cells and their unlocking by
// level, the starting pawns, the king's spot, the price steps, and the pawn looks'
// offsets and scales by model tier.

#include <string>
#include <vector>

#include "economy/DataHandler.h"
#include "engine/core/Math.h"

namespace pf {

class ContentDir;
class GridManager;

// From LevelIndex down, a purchase raises the next price by IncreamentPrice.
struct PawnValueUpgradeClass {
    std::string About;  // not read
    int LevelIndex = 0;
    int IncreamentPrice = 0;
};

struct HomeTables {
    float islandRadius = 4;
    GridObjectScriptable grid;          // cells and their allowance; coins and count from board.json
    std::vector<GridPawns> startPawns;  // the board of a fresh install
    Vec3 Gridoffset{0.f};
    Vec3 kingPosition{0.f};
    Vec3 KingRotation{0.f};
    float radius = 0.45f;
    float ScaleFactor = 0.1f;  // the king on the board stands 0.5 + 5 x this
    std::vector<PawnValueUpgradeClass> pawnUpgradeSettings, GridUpgradeSettings;
    std::vector<Vec3> CharacterPawnsoffsetsStart, CharacterPawnsoffsetsGridScale;  // by model tier
    Vec3 MergeEffectParticlesoffset{0.f};
    int modelAlternatives = 1;                  // piece models the shop offers
    std::vector<std::string> pawnEffectPrefab;  // by skin colour index

    // Reads and checks data/home.json. Call after the authored defaults (whose loader checks
    // board.json's prices and shop.json's save names) and the piece tables are loaded. Throws
    // ContentError naming the file and the place of the first problem.
    static HomeTables Load(const ContentDir& dir);
    void ApplyTo(GridManager& grid, DataHandler& data) const;
};

}  // namespace pf
