/*
 * Folds the event stream into one record per round: a start lists the computer's pieces, launches
 * and outs update the counters and that list, and a result or CloseOpenRound appends the record.
 */
#include "RoundTally.h"

#include <algorithm>
#include <string>

namespace pf::balance {

void RoundTally::OnEvent(const nlohmann::json& e) {
    const std::string ev = e.value("ev", "");
    const double t = e.value("t", 0.0);
    if (ev == "start") {
        // Must precede the reset below, which would wipe a round that never got its result.
        CloseOpenRound(t);
        open_ = true;
        start_ = t;
        current_ = {};
        computer_.clear();
        shooter_ = -1;
        const nlohmann::json& sides = e["ai"];
        for (size_t s = 0; s < sides.size(); ++s)
            for (const nlohmann::json& p : sides[s]) computer_.push_back({p["id"], int(s), p["king"]});
        return;
    }
    if (!open_) return;
    if (ev == "launch") {
        ++current_.shots;
        // Any launch, the player's too, ends the running king shot, so a king that goes out later
        // is not counted as a self-out.
        shooter_ = -1;
        if (e["team"] != "ai") return;
        const int side = e.value("side", 0);
        const bool king = e["king"];
        // Looks at the shooting side alone: if side 0 is down to its king, side 1's pawns do not
        // count.
        const bool pawns = std::any_of(computer_.begin(), computer_.end(),
                                       [&](const Piece& p) { return p.side == side && !p.king; });
        ++current_.aiShots;
        if (pawns) ++current_.aiShotsWhilePawns;
        if (king) {
            ++current_.kingShots;
            if (pawns) ++current_.kingShotsWhilePawns;
            shooter_ = e["piece"];
        }
    } else if (ev == "out") {
        if (e["team"] != "ai") return;
        const int id = e["piece"];
        if (id == shooter_) {
            ++current_.kingSelfOuts;
            shooter_ = -1;
        }
        std::erase_if(computer_, [&](const Piece& p) { return p.id == id; });
    } else if (ev == "round") {
        current_.decided = true;
        current_.won = e["result"] == "win";
        current_.seconds = t - start_;
        rounds.push_back(current_);
        open_ = false;
    }
}

// Does nothing once a result has closed the round, so a final call adds no duplicate.
void RoundTally::CloseOpenRound(double now) {
    if (!open_) return;
    current_.decided = false;
    current_.seconds = now - start_;
    rounds.push_back(current_);
    open_ = false;
}

}  // namespace pf::balance
