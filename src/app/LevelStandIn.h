#pragma once
// Ends a headless home visit with the result of the level it leads to, until the level
// flow plays that level: a seeded win or loss whose rounds earn coins from the kill-coin
// table for a few knocked-out computer pieces, paid through ScoreManager's level-end
// operations (the round-win count and level-up, the first-level top-up, the half tally
// of a lost level). So repeated visits earn, level up and spend like a player's.

namespace pf {

struct HomeScene;

struct LevelResult {
    bool won = false;
    int rounds = 0;  // rounds played
    int coins = 0;   // paid into the balance
};

LevelResult PlayLevelStandIn(HomeScene& home);

}  // namespace pf
