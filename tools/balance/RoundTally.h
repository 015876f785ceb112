#pragma once
// Reads the game-event stream of headless play and keeps, round by round, what the
// balance report shows: who won, how long it took, how many shots, and how the
// computer's king played (its shots, those while its side still had pawns, and the
// shots it knocked itself out with).

#include <nlohmann/json.hpp>
#include <vector>

namespace pf::balance {

struct RoundStats {
    bool decided = false;
    bool won = false;    // by the player
    double seconds = 0;  // game seconds from the round's start to its result
    int shots = 0;       // launches of both sides
    int aiShots = 0;
    int kingShots = 0;          // of them, by a computer king
    int kingSelfOuts = 0;       // computer kings that left play during their own shot
    int aiShotsWhilePawns = 0;  // computer shots while the shooting side still had a pawn
    int kingShotsWhilePawns = 0;
};

class RoundTally {
  public:
    // One event as the trace writes it ("start", "launch", "out", "round"; others are ignored).
    void OnEvent(const nlohmann::json& e);
    // A round still open when play stopped counts as undecided.
    void CloseOpenRound(double now);

    std::vector<RoundStats> rounds;

  private:
    struct Piece {
        int id = 0;
        int side = 0;
        bool king = false;
    };
    bool open_ = false;
    double start_ = 0;
    RoundStats current_;
    std::vector<Piece> computer_;  // the computer's pieces still in play
    int shooter_ = -1;             // the computer king whose shot is running, if any
};

}  // namespace pf::balance
