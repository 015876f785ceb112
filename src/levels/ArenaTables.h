#pragma once
// Authored arena data: the island sizes, the computer spawn layouts and their skins,
// the placement offsets and the very first level's piece positions.

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace pf {

struct SpawnSpot {
    Vec3 position{0.f};
    float yaw = 180;      // degrees; computer pieces face the player's side
    int objectIndex = 1;  // piece level; 0 is the side's king
    bool active = true;
};

struct SpawnSide {
    bool active = true;
    std::vector<SpawnSpot> spots;
};

struct SpawnLayout {
    std::string name;
    std::vector<SpawnSide> sides;
};

struct AiPlayerSkin {
    int SkinIndex = 1;
};

struct SpawnSkins {
    std::vector<AiPlayerSkin> aiPlayers;  // by the side's child position in the layout
};

struct IslandSize {
    std::string name;     // S, M, L, XL
    float radius = 4;     // top surface radius
    float height = 1;     // thickness of the platform below its top at y = 0
};

struct ArenaTables {
    std::vector<IslandSize> islandSizes;  // map size codes 0..3
    std::vector<SpawnLayout> LevelPrefab;
    std::vector<SpawnSkins> playersSpwanPositions;  // parallel to LevelPrefab
    Vec3 AIkingSpawnPositionsOffsetForRectangle{0.f};
    std::vector<Vec3> AIkingSpawnPositionsOffsetForMapSize;  // by map size
    std::vector<Vec3> level1PawnPos;
    Vec3 level1BossPos{0, 0, -2.5f};
    float waterLevel = -0.6f;  // height of the water surface

    static ArenaTables& Get();
};

}  // namespace pf
