// data/home.json through HomeTables::Load, on the shipped authored defaults and piece tables it
// reads (loaded once, put back before each input).

#include <cstddef>
#include <cstdint>

#include "content/ContentFuzzer.h"
#include "economy/AuthoredDefaultsContent.h"
#include "economy/SaveKeys.h"
#include "engine/content/ContentDir.h"
#include "home/HomeTables.h"
#include "pieces/PieceContent.h"
#include "pieces/PieceTables.h"

using namespace pf;

namespace {

struct Shipped {
    AuthoredDefaults authored;
    PieceTables pieces;
    Shipped() {
        ContentDir dir(PAWNFALL_CONTENT_DIR);
        LoadAuthoredDefaults(dir);
        LoadPieceTables(dir);
        authored = Authored();
        pieces = PieceTables::Get();
    }
};

ContentFuzzer& Fuzzer() {
    static const Shipped shipped;
    static ContentFuzzer fuzzer(
        "home.json", [](ContentDir& dir) { HomeTables::Load(dir); },
        [] {
            Authored() = shipped.authored;
            PieceTables::Get() = shipped.pieces;
        });
    return fuzzer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return Fuzzer().Run(data, size);
}
