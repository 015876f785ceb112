// data/tutorial.json through the first-run tutorial's loader.

#include <cstddef>
#include <cstdint>

#include "content/ContentFuzzer.h"
#include "tutorial/TutorialContent.h"

using namespace pf;

namespace {

ContentFuzzer& Fuzzer() {
    // Created on first use, then shared by later inputs. The cast discards the returned tables;
    // what is tested is how the loader ends.
    static ContentFuzzer fuzzer("tutorial.json", [](ContentDir& dir) { (void)LoadTutorialTables(dir); });
    return fuzzer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return Fuzzer().Run(data, size);
}
