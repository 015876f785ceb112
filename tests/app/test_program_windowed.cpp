// The windowed program's screenshot: a picture that cannot be written fails the run
// with one line naming the file and the reason. Runs under a private X server and
// skips when no display can be made.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramRun.h"

namespace fs = std::filesystem;

namespace pf::apptest {
namespace {

TEST(ProgramWindowed, AScreenshotThatCannotBeWrittenFailsTheRunInOneLine) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display";
    ScratchDir dir("screenshot");
    const std::string missing = (dir.path / "missing" / "shot.png").string();
    const std::string written = (dir.path / "shot.png").string();
    struct Case {
        const char* name;
        std::string file;
        int status;
        std::string line;
    };
    const Case cases[] = {
        {"a file that can be written", written, 0, ""},
        {"a folder that does not exist", missing, 1,
         "error: screenshot: " + missing + ": No such file or directory"},
        {"a full device", "/dev/full", 1, "error: screenshot: /dev/full: No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file == "/dev/full" && !fs::exists("/dev/full")) continue;
        ScratchDir data("screenshot-data");
        // The GL driver and SDL's desktop-bus hookup keep allocations for the life of the
        // process, which a leak check at exit reports; test_program leak-checks the
        // program without a window.
        ProgramRun r = Execute(
            "--match --frames 20 --seed 2 --data-dir " + data.path.string() + " --screenshot " + c.file,
            "ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0");
        if (r.status == 1 && r.err.find("cannot open the window") != std::string::npos) GTEST_SKIP() << r.err;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.status ? c.line + "\n" : "");
    }
    std::ifstream in(written, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

}  // namespace
}  // namespace pf::apptest
