// data/match.json through MatchContent::Load.

#include <cstddef>
#include <cstdint>

#include "content/ContentFuzzer.h"
#include "match/MatchContent.h"

using namespace pf;

namespace {

ContentFuzzer& Fuzzer() {
    // The function-local static delays the folder copy until the first input. With no reset given,
    // Run goes straight from writing to loading.
    static ContentFuzzer fuzzer("match.json", [](ContentDir& dir) { MatchContent::Load(dir); });
    return fuzzer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return Fuzzer().Run(data, size);
}
