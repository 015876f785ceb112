#pragma once
// The opponent's authored tuning, declared once: OpponentAI carries it, and
// data/opponent.json fills it (OpponentContent). The defaults are the opponent's own, for a
// match built without content.

#include <cstdint>
#include <string>
#include <vector>

namespace pf {

struct AIRankClass {
    std::string Level;
    int LevelStartIndex = 0;
    float DirecthitProbablity = 0.5f;
    int FlickAngleXZ = 0;
    float PowerMistakeProbablity = 0.5f;
    int MinShoot = 60;
    int MaxShoot = 80;
    float KingHitProbablity = 0.5f;
    float KingAttackPlayer = 0.5f;
    float AIattackPlayerKing = 0.5f;
    float RandomColorSelectionProbablity = 0.5f;
    float BombHitProbablity = 0.5f;
};

struct DragMinMaxClass {
    float MinPower = 16;
    float MaxPower = 16;
};

struct DragAIClass {
    std::string LevelName;
    int LevelIndex = 0;
    std::vector<DragMinMaxClass> DragforceAI;  // by piece level
    DragMinMaxClass DragforceAIBoss;
};

struct OpponentTuning {
    int differenceLevels = 5;
    bool onlyPlayerCanShoot = false;  // the army level's flag
    bool isFirstShoot = false;
    int firstShootPlaayerIndex = 0;
    bool gotocenter = false;
    float mintime = 0, maxtime = 0;  // seconds of thought before a shot
    int DminX = 0, DMaxX = 0, DminZ = 0, DMaxZ = 0;
    uint32_t layerMask = 0;  // layers that block a clear shot
    uint32_t wallLayer = 0;
    std::vector<AIRankClass> LevelBasedAiProperties;
    std::vector<DragAIClass> DragForce;
    std::vector<DragAIClass> NotSpecificDragForce;
};

}  // namespace pf
