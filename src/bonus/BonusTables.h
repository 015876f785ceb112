#pragma once
// The bonus courses as authored: which level numbers have one, and each course's floor,
// coins, target pads, pieces, shots and camera. Read from bonus.json by BonusContent.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "pieces/GTransform.h"

namespace pf {

// A coin on the course: a piece running through it picks it up.
struct CollectBonusItemData {
    Vec3 position{0.f};
    int itemDiamonds = 1;
};

// A target pad: a piece coming to it multiplies the coins collected on the way.
struct BonusPadData {
    Vec3 position{0.f};
    float radius = 1;
};

// A low wall on the course; the pieces bounce off it.
struct BonusWallData {
    Vec3 position{0.f};
    Vec3 size{1.f};
};

// The course template: a floor of width x length centred on the origin, its top at y = 0.
struct BonusCourseTemplate {
    float width = 6;
    float length = 20;
    std::vector<CollectBonusItemData> coins;
    std::vector<BonusPadData> pads;
    std::vector<BonusWallData> walls;
};

struct LevelGeneratorDataBonus {
    std::string About;
    BonusCourseTemplate BonusMapPrefab;
    std::vector<GTransform> playersPos;  // one per bonus piece
    int shotCount = 1;
    int pieceLevel = 1;  // pawn level of the course's pieces
    Vec3 cameraPosition{0, 9, -16};
    Vec3 cameraLookAt{0, 0, 2};
    float cameraFOV = 50;
};

// The manager's timings and settings.
struct BonusTuning {
    int defaultMultiplierl = 2;
    int LessMultiplierl = 1;  // carried, no step uses them
    int MoreMultiplierl = 3;
    float PlayerReachedDrag = 10;
    float gameoverDelay = 2;
    float coinAnimaionDelay = 1;
    float doubleCoinDelay = 0.5f;
    float doubleCoinAnimDelay = 0.5f;
    float doubleCoinAnimGettingAfterDelay = 1;
    float TryAgainDelay = 1;
    float ContinueDelay = 1.5f;
    float confettiDelay = 0.3f;
    float FullWinparticledelay = 0.5f;
    float turnoffafterdelay = 0.3f;
    float ZooomInFOVIncrementBonus = 5;
    float ZooomOutFOVIncrementBonus = 5;
    float ZooomInFOVIncrementBonusDelay = 0.1f;
    float ZooomOutFOVIncrementBonusDelay = 0.1f;
    // The course's own flick.
    float ShotForce = 1;
    float AimMAXMagnitude = 1;
    float minimumVelocity = 0.2f;
    float pieceDrag = 1.5f;     // linear drag of a running piece
    float fallenBelow = -1.5f;  // a piece under this height has left the course
    float longestShot = 20;     // game seconds a shot may run before it counts as at rest
};

}  // namespace pf
