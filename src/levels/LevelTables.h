#pragma once
// Authored level data (data/levels.json): the rounds to win by level, the island
// templates by map item with their barrier objects by size, the lengths and marching
// speeds of the islands, the bridge, and the level tables of both groups.

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace pf {

// Rounds to win from `startIndex` (a game level) on, until the next row.
struct LevelRoundClass {
    std::string About;
    int startIndex = 0;
    int continousRound = 3;
};

struct ClassForMapSize {
    int MapSizeIndex = 0;                // 0 S, 1 M, 2 L, 3 XL
    bool isRandom = false;               // not read
    std::vector<int> LevelMapPositions;  // computer spawn layouts; element 0 is used
};

struct ClassForMapItem {
    int LevelMapIndex = 0;  // the map item; 2 is the rectangular map
    bool isRandom = false;  // draw the size entry
    std::vector<ClassForMapSize> LevelMapsSizePos;
};

struct LevelGeneratorDataManual {
    std::string About;
    bool isRandom = false;                  // each island draws its map entry from levelmap
    std::vector<ClassForMapItem> levelmap;  // one per island (round)
    std::vector<int> levelmapbarrier;       // pool of barrier types
    std::vector<int> levelmapFixedbarrier;  // barrier type by island
    bool isFixedBarrierIndex = false;
};

// Lengths along z and marching speeds of one map item's islands, by map size.
struct levelArmyMap {
    std::string LevelName;
    std::vector<float> levelMapsSizes;
    std::vector<float> levelMapsSpeed;
};

// How a barrier part moves once raised.
enum class BarrierMover { None, FlatBoxAnim, RotateMe };

struct BarrierPart {
    Vec3 position{0.f};  // from the island centre
    Vec3 size{1.f};      // box extents
    float yaw = 0;       // degrees
    float mass = 2;
    bool destroyer = false;  // tagged "DestroyerObstacle": knocks out what it touches
    BarrierMover mover = BarrierMover::None;
    // FlatBoxAnim: shuttles between minpos and maxpos along x or z at speed.
    float speed = 1;
    bool isx = true;
    float minpos = -1, maxpos = 1;
    // RotateMe: degrees per second about its own y axis.
    float spin = 90;
};

struct BarrierObject {
    std::string name;
    std::vector<BarrierPart> parts;
};

// Barrier types: 0 box, 1 moving, 2 static, 3 moving destroyer.
inline constexpr int kBarrierTypes = 4;
inline constexpr int kMapSizes = 4;

// An island template: its footprint and, by size and type, the barrier objects one of
// which is drawn when the island is entered.
struct IslandTemplate {
    std::string name;
    bool box = false;              // a rectangle; otherwise a disc
    float scaleX = 1, scaleZ = 1;  // footprint over the size's radius (never below 1)
    Vec3 offset{0.f};              // added to the island centre when placed
    // barriers[size][type]: indices into barrierObjects
    std::vector<std::vector<std::vector<int>>> barriers;
};

struct LevelTables {
    std::vector<LevelRoundClass> RoundDetailsG4;
    std::vector<IslandTemplate> MapLevelObject;   // by map item
    std::vector<levelArmyMap> levelSizePosition;  // by map item
    std::vector<BarrierObject> barrierObjects;
    std::vector<Vec3> kingSpawnPositionsOffsetForMapSize;  // player's formation, by map size
    Vec3 kingSpawnPositionsOffsetForRectangle{0.f};
    Vec3 SpwanPositionoffset{0.f};
    Vec3 bridgeScale{1.6f, 0.3f, 6};  // z is the bridge length
    float bridgeYStartPosition = -1;
    Vec3 levelStartPosition{0, 0, 4.5f};  // front end of the first bridge
    Vec3 cameraPositionoffset{0.f};
    Vec3 level1Center{0, 0, -1};  // the first level's island
    std::vector<LevelGeneratorDataManual> ManualLevelsGroup, ManualLevelsGroupG1;
    // Coins for each piece that survives the level's winning round, by piece level (0 the
    // king; the last entry serves the levels above it).
    std::vector<int> CharacterDaimondWinPointsG1;

    static LevelTables& Get();
};

}  // namespace pf
