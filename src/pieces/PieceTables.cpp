/*
 * Holds the shared tables and model builder, each created on first use, and maps levels to models,
 * one to one without a map.
 */
#include "pieces/PieceTables.h"

namespace pf {

PieceTables& PieceTables::Get() {
    static PieceTables tables;
    return tables;
}

int PieceTables::GiveMeModelIndexes(int level) const {
    const std::vector<int>& map = isVideo ? Version2Indexes : Version1Indexes;
    if (map.empty()) return level;
    return At(map, level);
}

PieceArt::ModelBuilder& PieceArt::Builder() {
    static ModelBuilder builder;
    return builder;
}

}  // namespace pf
