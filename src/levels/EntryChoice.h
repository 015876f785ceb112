#pragma once
// The one mode a load of the game scene opens in, chosen from what is saved: a pending
// bonus course, the very first level (played at once, no home screen), a phase of the
// home-board tutorial, or the home screen. One mode only: a bonus course never runs
// under the tutorial's overlay, and the tutorial picks up again on the load after it.

#include <functional>
#include <vector>

namespace pf {

enum class EntryMode { Bonus, FirstLevel, MergeTutorial, Home };

struct EntryChoice {
    EntryMode mode = EntryMode::Home;
    int bonusIndex = -1;  // Bonus: position of the level in the bonus list
    int mergePhase = 0;   // MergeTutorial: 1, 2 or 3
};

struct EntrySaved {
    int isHomeTuteOne = 1;       // 1 until the first level has been started
    int level = 1;               // the game level
    int isHomeTuteOnemerge = 1;  // the home-board tutorial's next phase, 4 when done
};

// `bonusPending(i)` says whether the bonus at position i of the list is still to be played.
EntryChoice ChooseEntry(const EntrySaved& saved, const std::vector<int>& bonusList,
                        const std::function<bool(int level)>& bonusPending);

}  // namespace pf
