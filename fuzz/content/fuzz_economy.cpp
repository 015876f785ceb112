// data/economy.json through EconomyContent::Load, which fills no global table.

#include <cstddef>
#include <cstdint>

#include "content/ContentFuzzer.h"
#include "economy/EconomyContent.h"

using namespace pf;

namespace {

ContentFuzzer& Fuzzer() {
    static ContentFuzzer fuzzer("economy.json", [](ContentDir& dir) { EconomyContent::Load(dir); });
    return fuzzer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return Fuzzer().Run(data, size);
}
