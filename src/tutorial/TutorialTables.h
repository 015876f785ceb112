#pragma once
// The first-run tutorial arena as authored: the instruction texts, the step delays, where
// the pieces stand, the growth table and the arena's own flick.

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace pf {

struct TutorialFlick {
    float MinimumForceMagnitude = 0.8f;
    float MaxTrajectorymagnitude = 10;
    float AimMAXMagnitude = 1;
    float MaxForceMagnitude = 10;
    float TrajectoryMultiplayer = 1;
    float ShootSpeed = 60;  // force per unit of pull
    float DragonCollide = 5;
    float pieceDrag = 1;  // linear drag of a resting piece
    float ScaleSizeUpDelay = 0.1f;
    float TextScaleFactor = 1;
};

struct TutorialTables {
    std::string T1, T2, T3, T4, T5, T6;
    float delay1 = 1, delay2 = 1, delay3 = 1, delay4 = 1, delay5 = 1, delay6 = 1;
    float Ypos = -1;
    float ScaleDelay = 0.5f;  // water entry to growth
    float islandRadius = 4;
    Vec3 PlayerPos1{0, 0, -2}, PlayerPos{0, 0, -2}, PlayerPos3{0, 0, -2.5f};
    Vec3 EnemyObj1Pos{0, 0, 1.5f};
    Vec3 EnemyPos2{-1.5f, 0, -1.5f}, EnemyPos22{1.5f, 0, 1.5f};
    std::vector<Vec3> EnemyObj3Pos, EnemyObj3Pos1;  // the last group, king first
    // Scale of the player's piece by level; growth stops at the last row.
    std::vector<Vec3> characterPawnOffsetScale;
    Vec3 cameraPosition{0, 9, -9};
    float cameraFOV = 55;
    TutorialFlick flick;
};

}  // namespace pf
