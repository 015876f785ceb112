#pragma once
// Reads bonus.json: the bonus-level list, one course per entry, and the manager's
// timings. Every value is range-checked; a course item off its floor, a list that does
// not rise or a course count that does not match the list is refused with its place.

#include <vector>

#include "bonus/BonusTables.h"

namespace pf {

class ContentDir;
class BonusMapManager;

struct BonusContent {
    BonusTuning tuning;
    std::vector<int> BonusLevelList;
    std::vector<LevelGeneratorDataBonus> BonusLevelData;

    static BonusContent Load(ContentDir& dir);
    void ApplyTo(BonusMapManager& m) const;
};

}  // namespace pf
