// data/pieces.json through LoadPieceTables.

#include <cstddef>
#include <cstdint>

#include "content/ContentFuzzer.h"
#include "pieces/PieceContent.h"
#include "pieces/PieceTables.h"

using namespace pf;

namespace {

ContentFuzzer& Fuzzer() {
    // Kept across inputs to avoid copying the folder each time. Assigning default PieceTables
    // before each load stops pieces of an earlier input from affecting the next.
    static ContentFuzzer fuzzer(
        "pieces.json", [](ContentDir& dir) { LoadPieceTables(dir); },
        [] { PieceTables::Get() = PieceTables{}; });
    return fuzzer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return Fuzzer().Run(data, size);
}
