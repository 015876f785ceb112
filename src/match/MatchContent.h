#pragma once
// The match's authored tuning, read from data/match.json.

#include "match/MatchTuning.h"

namespace pf {

class ContentDir;
class GameManager;

struct MatchContent {
    MatchTuning tuning;

    // Throws ContentError naming data/match.json, the place and the problem.
    static MatchContent Load(ContentDir& dir);
    // Hands the authored values to a new match controller.
    void ApplyTo(GameManager& gm) const;
};

}  // namespace pf
