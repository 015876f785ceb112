// The one mode a load of the game scene opens in.

#include <gtest/gtest.h>

#include "levels/EntryChoice.h"

namespace pf {
namespace {

TEST(EntryChoice, OneModePerLoadWithAPendingBonusFirst) {
    // The levels that have a bonus. The expected index is a position in this list, not a level
    // number: saved {2, 6, 4} finds its 6 at index 2.
    const std::vector<int> list{1, 2, 6};
    struct Case {
        const char* what;
        EntrySaved saved;
        bool bonusPlayed;
        EntryMode mode;
        // index is -1 in the rows whose mode is not Bonus, and phase is 0 in those whose mode is
        // not MergeTutorial.
        int index, phase;
    } cases[] = {
        {"bonus before the very first level", {1, 1, 1}, false, EntryMode::Bonus, 0, 0},
        {"first level once its bonus is played", {1, 1, 1}, true, EntryMode::FirstLevel, -1, 0},
        {"bonus at level 2 wins over the tutorial's phase", {2, 2, 1}, false, EntryMode::Bonus, 1, 0},
        {"tutorial phase once the bonus is played", {2, 2, 1}, true, EntryMode::MergeTutorial, -1, 1},
        {"phase 2 resumed", {2, 4, 2}, false, EntryMode::MergeTutorial, -1, 2},
        {"phase 3 resumed", {2, 4, 3}, false, EntryMode::MergeTutorial, -1, 3},
        {"tutorial done: home", {2, 4, 4}, false, EntryMode::Home, -1, 0},
        {"a level with a bonus whose key is set: home", {2, 6, 4}, true, EntryMode::Home, -1, 0},
        {"pending bonus at a later level", {2, 6, 4}, false, EntryMode::Bonus, 2, 0},
        {"a tutorial run restarted: first level", {1, 7, 4}, false, EntryMode::FirstLevel, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The callback says whether a bonus is still pending, hence the negation. It ignores its
        // argument, so {2, 4, 2} is told "pending" too, yet resumes phase 2 because 4 is not in
        // the list.
        const EntryChoice e = ChooseEntry(c.saved, list, [&](int) { return !c.bonusPlayed; });
        EXPECT_EQ(e.mode, c.mode);
        EXPECT_EQ(e.bonusIndex, c.index);
        EXPECT_EQ(e.mergePhase, c.phase);
    }
    // No list, or no way to ask: never a bonus.
    EXPECT_EQ(ChooseEntry({2, 6, 4}, {}, [](int) { return true; }).mode, EntryMode::Home);
    // Level 6 is in the list, so the null callback alone keeps this at Home.
    EXPECT_EQ(ChooseEntry({2, 6, 4}, list, nullptr).mode, EntryMode::Home);
}

}  // namespace
}  // namespace pf
