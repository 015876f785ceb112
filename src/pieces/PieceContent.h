#pragma once
// Reads the piece tables (data/pieces.json) and the opponent's settings
// (data/opponent.json).

#include "pieces/OpponentTuning.h"

namespace pf {

class ContentDir;
class OpponentAI;

// Fills PieceTables::Get(); throws ContentError naming data/pieces.json, the place and the
// problem, and leaves the tables as they were.
void LoadPieceTables(ContentDir& dir);

struct OpponentContent {
    OpponentTuning tuning;

    // Throws ContentError naming data/opponent.json, the place and the problem. Reads the piece
    // tables' level count, so it comes after LoadPieceTables.
    static OpponentContent Load(ContentDir& dir);
    // Hands the authored values to a new opponent.
    void ApplyTo(OpponentAI& ai) const;
};

}  // namespace pf
