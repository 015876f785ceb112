// data/arena.json through LoadArenaTables.

#include <cstddef>
#include <cstdint>

#include "content/ContentFuzzer.h"
#include "levels/ArenaContent.h"
#include "levels/ArenaTables.h"

using namespace pf;

namespace {

ContentFuzzer& Fuzzer() {
    // Static, so the scratch copy is made on the first input and reused; the reset assigns default
    // ArenaTables, so entries from one input don't reach the next.
    static ContentFuzzer fuzzer(
        "arena.json", [](ContentDir& dir) { LoadArenaTables(dir); },
        [] { ArenaTables::Get() = ArenaTables{}; });
    return fuzzer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return Fuzzer().Run(data, size);
}
