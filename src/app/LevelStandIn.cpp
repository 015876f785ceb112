/*
 * Settles a level by drawing its outcome instead of simulating it. The function resets the shared
 * Globals counters, draws win or loss and the knocked-out pieces from Random, and leaves each
 * round's coins in Globals for ScoreManager to pay. The order of the draws matters: adding or
 * moving one changes the later results of a seeded run.
 */
#include "app/LevelStandIn.h"

#include <algorithm>

#include "app/HomeScene.h"
#include "economy/DataHandler.h"
#include "economy/ScoreManager.h"
#include "engine/core/Random.h"
#include "home/GridManager.h"
#include "match/Globals.h"
#include "match/MatchHooks.h"

namespace pf {

LevelResult PlayLevelStandIn(HomeScene& home) {
    ScoreManager& score = *home.score;
    GridManager& grid = *home.grid;
    const int level = score.CurrentLevel();
    const int before = DataHandler::DiamondValue();
    // The level starts as the match starts it.
    Globals.CurrentTotalDiamonds = 0;
    Globals.isTallyPaid = false;
    Globals.CurrentRoundDiamond = 0;
    Globals.DiamondBonusMultiplier = 1;
    Globals.LevelContinuouslyWin = 0;
    Globals.isFirstLevel = level == 1;
    Globals.coinforDisplay = before;

    LevelResult r;
    // At least one round is played, so the draw of the losing round has a value to pick.
    const int rounds = std::max(1, MatchHooks::Get().GiveMeRoundDetailIndex(level));
    // Computer pieces get stronger with the level.
    const int strongest = std::clamp(1 + level / 4, 1, grid.topLevel());
    const bool wins = Random::Range(0, 10) < 7;
    // A win puts lostAt at rounds, an index the loop never reaches.
    const int lostAt = wins ? rounds : Random::Range(0, rounds);
    for (int round = 0; round < rounds; ++round) {
        ++r.rounds;
        int coins = 0;
        // At level 12 strongest is 1 + 12 / 4 = 4, unless the grid's top level is lower.
        for (int k = Random::Range(2, 6); k > 0; --k)
            coins += grid.giveMeKillCoin(Random::Range(1, strongest + 1));
        Globals.CurrentRoundDiamond = coins;
        if (round == lostAt) {
            // Lost: the loss screen shows half the tally, and leaving pays it.
            score.AddDiamondToTotalDiamond();
            score.GameOverCoinValueSetUpDirect();
            score.StartSequence(score.GameOverCoinUpdate());
            break;
        }
        Globals.CurrentRoundDiamond += grid.giveMeKillCoin(0);  // their king
        ScoreManager::AddWinCount();
        // WinPoinsCount decides the win, not the end of the loop.
        if (score.WinPoinsCount(rounds)) {
            r.won = true;
            score.CoinValueSetUpDirect();
            score.SaveAutomaticData();
            break;
        }
        // The next round starts from nothing.
        Globals.CurrentRoundDiamond = 0;
    }
    r.coins = DataHandler::DiamondValue() - before;
    return r;
}

}  // namespace pf
