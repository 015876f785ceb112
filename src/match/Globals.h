#pragma once
// Match-wide flags and counters shared by every subsystem for the current level.
// One copy for the whole run; never saved. `Globals = GlobalsRecord{}` puts every
// field back to its start value (program start and tests).

#include "economy/CoinTally.h"

namespace pf {

// The level, its rounds won and its coins come from CoinTally.
struct GlobalsRecord : CoinTally {
    bool isHome = true;                // the home board is on screen
    bool isBonusLevel = false;         // a bonus level runs; the match loop stands still
    int bonusLevelIndex = 0;           // position of the level in the bonus-level list
    int CurrentRoundCount = 0;         // rounds started in the level before this one
    int currentRoundIndex = 0;         // index of the round in the island chain
    int WinRoundCount = 0;             // rounds won in this level
    bool isFinalWin = false;           // the level's final round is won
    bool isRevived = false;            // a revive was used in this level
    bool isExtraPawnGiven = false;     // the next round start adds a pawn
    bool isHold = false;               // the start of a round waits while set
    bool isplayerturnover = false;     // the player has launched this turn
    int CurrentAiPlayerIndex = 0;      // computer side whose turn it is
    bool isAIFirstShoot = false;       // the computer has not shot yet in this level
    int activatedPowers = 0;           // powers switched on this turn; never below 0
    bool isShieldPower = false;
    bool isSwordPower = false;
    bool isShieldPowerAvailable = false;
    bool isSwordPowerAvailable = false;
    bool isSwordPowerUsedForThisLevel = false;
    bool isShieldPowerUsedForThisLevel = false;
    int playerBarrierIndex = 0;        // barrier type chosen for the round
    bool isGamePlayScreenBoolOn = false;
    bool isGameOverScreenBoolOn = false;
    bool iscameramove = false;         // the player is turning the camera by hand
    bool isStartGame = false;          // the game screen has started
};

inline GlobalsRecord Globals;

inline void ResetGlobals() { Globals = GlobalsRecord{}; }

}  // namespace pf
