#pragma once
// The round wins a game level needs: the last row whose startIndex is at or below the
// level, row 0 when none is.

#include <vector>

#include "levels/LevelTables.h"

namespace pf::LevelRounds {

inline int Target(const std::vector<LevelRoundClass>& rows, int level) {
    if (rows.empty()) return 3;
    size_t pick = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].startIndex <= level) pick = i;
    return rows[pick].continousRound;
}

}  // namespace pf::LevelRounds
