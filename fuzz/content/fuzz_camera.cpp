// data/camera.json through CameraContent::Load.

#include <cstddef>
#include <cstdint>

#include "content/ContentFuzzer.h"
#include "ui/CameraContent.h"

using namespace pf;

namespace {

ContentFuzzer& Fuzzer() {
    // One instance serves all inputs, so the content folder is copied once. No reset is passed,
    // and Run then skips that step.
    static ContentFuzzer fuzzer("camera.json", [](ContentDir& dir) { CameraContent::Load(dir); });
    return fuzzer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return Fuzzer().Run(data, size);
}
