// data/opponent.json through OpponentContent::Load, after the shipped piece tables.

#include <cstddef>
#include <cstdint>

#include "content/ContentFuzzer.h"
#include "engine/content/ContentDir.h"
#include "pieces/PieceContent.h"
#include "pieces/PieceTables.h"

using namespace pf;

namespace {

// The opponent reads the level count of the piece tables, which come from the shipped file.
const PieceTables& ShippedPieces() {
    static const PieceTables tables = [] {
        ContentDir shipped(PAWNFALL_CONTENT_DIR);
        LoadPieceTables(shipped);
        return PieceTables::Get();
    }();
    return tables;
}

ContentFuzzer& Fuzzer() {
    static ContentFuzzer fuzzer(
        "opponent.json", [](ContentDir& dir) { OpponentContent::Load(dir); },
        [] { PieceTables::Get() = ShippedPieces(); });
    return fuzzer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return Fuzzer().Run(data, size);
}
