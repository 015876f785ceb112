#pragma once
// What a second chance after a lost round puts back. The move-back snapshot is taken
// at each touch of a player piece (and after each round build and each move-back),
// never on a computer shot: every piece of every side with its pose, level and skin,
// the barriers' parts where they stood, the home board's lists behind the player's
// pieces, and the round's coins and growth counters, so nothing the undone shot
// changed survives it. The round-start record is
// the board and the tally as the round was built, for the revive.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rewindable.h"
#include "pieces/GTransform.h"

namespace pf {

class GameObject;

struct RevivePlayerData {
    GTransform transforem;
    int playerLevelIndex = 1;  // 0 is the king
    int skinIndex = 0;         // computer pieces; 0 for the player's
};

struct AITeamSaveDataClass {
    std::vector<RevivePlayerData> ReviveAIPlayerData;  // the side's pieces in list order
};

// The home board pieces behind the player's side: the list, the pawns lost so far,
// and each listed piece's scale (a king's board piece grows with him).
struct BoardLists {
    std::vector<Ref<GameObject>> board, removed;
    std::vector<Vec3> scales;
};

// A part of the arena that moves but is no piece (a barrier part, a spinner) as the
// snapshot found it: it is not rebuilt but put back, its driver's state with it.
struct ArenaMover {
    Ref<Rewindable> part;
    RewindSample pose;
};

struct RoundCoins {
    int round = 0;       // CurrentRoundDiamond
    int multiplier = 1;  // DiamondBonusMultiplier
    int total = 0;       // CurrentTotalDiamonds
    int kingGrowth = 0, topGrowth = 0;
};

struct SecondChanceState {
    bool haveSnapshot = false;
    BoardLists snapshotBoard;
    RoundCoins snapshotCoins;
    std::vector<ArenaMover> snapshotMovers;
    BoardLists roundStartBoard;
    int lossTotal = 0;   // the tally before the loss screen added the lost round to it
    int usedRound = -1;  // round index in which the level's last second chance was taken
    bool running = false;
};

}  // namespace pf
