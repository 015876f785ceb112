/*
 * Tests the modes in order of priority and returns the first that fits, with home as the default.
 */
#include "levels/EntryChoice.h"

#include <algorithm>

namespace pf {

EntryChoice ChooseEntry(const EntrySaved& saved, const std::vector<int>& bonusList,
                        const std::function<bool(int level)>& bonusPending) {
    EntryChoice c;
    const auto it = std::find(bonusList.begin(), bonusList.end(), saved.level);
    // The callback receives the level number, not its list position; with a list of 5 and 10,
    // level 10 gives bonusIndex 1.
    if (it != bonusList.end() && bonusPending && bonusPending(saved.level)) {
        c.mode = EntryMode::Bonus;
        c.bonusIndex = int(it - bonusList.begin());
        return c;
    }
    if (saved.isHomeTuteOne == 1 || saved.level == 1) {
        c.mode = EntryMode::FirstLevel;
        return c;
    }
    if (saved.isHomeTuteOnemerge >= 1 && saved.isHomeTuteOnemerge <= 3) {
        c.mode = EntryMode::MergeTutorial;
        c.mergePhase = saved.isHomeTuteOnemerge;
        return c;
    }
    return c;
}

}  // namespace pf
