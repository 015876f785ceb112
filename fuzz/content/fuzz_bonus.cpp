// data/bonus.json through the bonus courses' loader.

#include <cstddef>
#include <cstdint>

#include "bonus/BonusContent.h"
#include "content/ContentFuzzer.h"

using namespace pf;

namespace {

ContentFuzzer& Fuzzer() {
    // Built on the first call and kept for later inputs. The loaded result is dropped, since only
    // the loader's acceptance or refusal matters here.
    static ContentFuzzer fuzzer("bonus.json", [](ContentDir& dir) { (void)BonusContent::Load(dir); });
    return fuzzer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return Fuzzer().Run(data, size);
}
