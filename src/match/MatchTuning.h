#pragma once
// The match controller's authored tuning, declared once: GameManager carries it, and
// data/match.json fills it (MatchContent). The defaults are the controller's own, for a match
// built without content.

#include <vector>

#include "match/MatchTables.h"

namespace pf {

struct MatchTuning {
    float StopSpeed = 0.05f;
    float MinimumForceMagnitude = 0;  // a drag not longer than this launches nothing
    float PerspectiveTrajectoryMultiplayer = 1;
    float MaxTrajectorymagnitude = 10;
    float MaxForceMagnitude = 10;  // drag length cap
    float maxStreachingMagnitude = 0.5f;
    std::vector<DragClass> DragForce;
    std::vector<DragAmountClass> DragAmount;
    std::vector<DragAmountClass> AIDragAmount;
    std::vector<CameraSettingclass> Levels;
};

}  // namespace pf
