#pragma once
// Reads the piece tables (data/pieces.json) and the opponent's settings
// (data/opponent.json).

#include <vector>

#include "pieces/OpponentAI.h"

namespace pf {

class ContentDir;

void LoadPieceTables(ContentDir& dir);

struct OpponentContent {
    int differenceLevels = 5;
    bool onlyPlayerCanShoot = false;
    bool isFirstShoot = false;
    int firstShootPlaayerIndex = 0;
    bool gotocenter = false;
    float mintime = 0, maxtime = 0;
    int DminX = 0, DMaxX = 0, DminZ = 0, DMaxZ = 0;
    uint32_t layerMask = 0;
    uint32_t wallLayer = 0;
    std::vector<AIRankClass> LevelBasedAiProperties;
    std::vector<DragAIClass> DragForce;
    std::vector<DragAIClass> NotSpecificDragForce;

    static OpponentContent Load(ContentDir& dir);
    void ApplyTo(OpponentAI& ai) const;
};

}  // namespace pf
