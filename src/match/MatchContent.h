#pragma once
// The match's authored tuning, read from data/match.json.

#include <vector>

#include "match/MatchTables.h"

namespace pf {

class ContentDir;
class GameManager;

struct MatchContent {
    float StopSpeed = 0.05f;
    float MinimumForceMagnitude = 0.5f;
    float PerspectiveTrajectoryMultiplayer = 1;
    float MaxTrajectorymagnitude = 10;
    float MaxForceMagnitude = 10;
    float maxStreachingMagnitude = 0.5f;
    std::vector<DragClass> DragForce;
    std::vector<DragAmountClass> DragAmount;
    std::vector<DragAmountClass> AIDragAmount;
    std::vector<CameraSettingclass> Levels;

    static MatchContent Load(ContentDir& dir);
    // Copies the authored values onto a new match controller.
    void ApplyTo(GameManager& gm) const;
};

}  // namespace pf
