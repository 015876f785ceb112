#pragma once
// The economy's authored tables (data/economy.json): rewarded-video coins by level,
// world themes by level and their colours, and the upgrade panel's tracks. Loaded and
// checked with the other content before anything saved is opened.

#include <string>
#include <vector>

#include "economy/ScoreManager.h"
#include "economy/pointsManager.h"
#include "engine/core/Math.h"

namespace pf {

class ContentDir;

struct EconomyContent {
    std::vector<DiamonbyRVLevel> diamondSetup;
    std::string coinRewardTextContinueString;
    std::vector<themeSelection> themeArrivingSystem;
    std::vector<std::string> worldNames;
    std::vector<Vec4> WorldsBgColor, WorldsFogColor;
    int DefualtStartPoints = 50000;
    int ExtraSharkPoints = 50;
    std::vector<float> DragForceValue, DragForceAmount;
    std::vector<int> PointDragForce, PointDragAmount;
    float DragForceAdditionFactor = 1, DragAmountAdditionFactor = 0.05f;
    int DragForceCostFactor = 1000, DragAmountCostFactor = 1000;
    std::vector<int> point;

    // Throws ContentError naming the file and the place of the first problem.
    static EconomyContent Load(const ContentDir& dir);
    void ApplyTo(ScoreManager& score) const;
    void ApplyTo(pointsManager& points) const;
};

}  // namespace pf
