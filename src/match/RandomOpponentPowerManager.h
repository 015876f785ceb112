#pragma once
// The random strength bonus of the computer's shots: a fixed table of pairs.

#include <utility>

namespace pf {

struct RandomOpponentPowerManager {
    static constexpr int teams = 11;
    // (x, y) of the table row; any other id gives (3, 3).
    static std::pair<float, float> getTeamSettings(int teamID);
};

}  // namespace pf
