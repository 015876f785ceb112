// data/hud.json through LoadAuthoredDefaults (with the shipped other two of board, hud and shop).

#include <cstddef>
#include <cstdint>

#include "content/ContentFuzzer.h"
#include "economy/AuthoredDefaultsContent.h"
#include "economy/SaveKeys.h"

using namespace pf;

namespace {

ContentFuzzer& Fuzzer() {
    static ContentFuzzer fuzzer(
        "hud.json", [](ContentDir& dir) { LoadAuthoredDefaults(dir); },
        [] { Authored() = AuthoredDefaults{}; });
    return fuzzer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return Fuzzer().Run(data, size);
}
