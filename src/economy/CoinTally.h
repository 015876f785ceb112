#pragma once
// The level's progress and coins that are not in the balance yet. The match-wide
// record (Globals) is one of these with the match's own flags added, so the economy
// works on it without knowing the match; tests and tools may use a record of their own.

namespace pf {

struct CoinTally {
    int CurrentLevel = 1;              // the game level being played (1-based)
    bool isFirstLevel = false;         // the introductory first level is running
    int LevelContinuouslyWin = 0;      // rounds won towards the next level-up
    int LastRoundWinNumber = 0;        // rounds won, for the round-progress display
    bool isContinuousLevelUp = false;  // the last round win completed the level
    int CurrentRoundDiamond = 0;       // coins earned in the current round
    int DiamondBonusMultiplier = 1;    // factor on the round's coins
    int CurrentTotalDiamonds = 0;      // coins earned in the level so far
    int coinforDisplay = 0;            // balance shown while the coin counter animates
    // The tally has gone into the balance (with the level-up, or on leaving a lost level);
    // it takes no more coins and is not paid again.
    bool isTallyPaid = false;
};

}  // namespace pf
