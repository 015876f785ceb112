// data/levels.json through LoadLevelTables, on the shipped arena tables.

#include <cstddef>
#include <cstdint>

#include "content/ContentFuzzer.h"
#include "engine/content/ContentDir.h"
#include "levels/ArenaContent.h"
#include "levels/LevelContent.h"
#include "levels/LevelTables.h"

using namespace pf;

namespace {

ContentFuzzer& Fuzzer() {
    static ContentFuzzer fuzzer(
        "levels.json",
        [](ContentDir& dir) {
            // Arena tables are read again from the scratch copy before the levels on each input,
            // so the reset clears LevelTables alone. A refusal naming arena.json would count as a
            // finding, because Run expects levels.json.
            LoadArenaTables(dir);
            LoadLevelTables(dir);
        },
        [] { LevelTables::Get() = LevelTables{}; });
    return fuzzer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return Fuzzer().Run(data, size);
}
