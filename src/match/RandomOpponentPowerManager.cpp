/*
 * Looks up a pair of shot-strength numbers by row, with a range check first, so an id outside 0 to
 * 10 never indexes the table.
 */
#include "match/RandomOpponentPowerManager.h"

namespace pf {

std::pair<float, float> RandomOpponentPowerManager::getTeamSettings(int teamID) {
    static constexpr std::pair<float, float> table[teams] = {{7, 5}, {5, 6}, {6, 8}, {7, 6}, {9, 3}, {5, 10},
                                                             {5, 7}, {4, 9}, {8, 3}, {5, 6}, {3, 9}};
    if (teamID < 0 || teamID >= teams) return {3, 3};
    return table[teamID];
}

}  // namespace pf
