// The windowed program's screenshot: a picture that cannot be written fails the run
// with one line naming the file and the reason. Its sound, written by SDL's disk driver:
// a level played by the bot is heard. Runs under a private X server and skips when no
// display can be made.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "engine/prefs/PlayerPrefs.h"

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

TEST(ProgramWindowed, ALevelPlayedInTheWindowIsHeard) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display";
    ScratchDir dir("sound");
    const fs::path raw = dir.path / "out.raw";
    const fs::path trace = dir.path / "events.jsonl";
    // The disk driver writes what the sound card would play: 32-bit float stereo at 48 kHz.
    // Past the first-run tutorial, the first level starts at once: the bot's first flicks
    // and hits.
    fs::create_directories(dir.path / "data");
    ASSERT_TRUE(PlayerPrefs::Open(dir.path / "data"));
    PlayerPrefs::SetInt("TComplete", 1);
    PlayerPrefs::Close();
    ProgramRun r =
        Execute("--bot aim --frames 480 --seed 3 --data-dir " + (dir.path / "data").string() + " --events " +
                    trace.string(),
                "ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" +
                    raw.string());
    if (r.status == 1 && r.err.find("cannot open the window") != std::string::npos) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(raw, std::ios::binary);
    std::vector<float> samples;
    float s = 0;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
    ASSERT_GT(samples.size(), size_t(48000)) << "at least a second of output";
    double sum = 0;
    float peak = 0;
    for (float v : samples) {
        ASSERT_TRUE(std::isfinite(v));
        peak = std::max(peak, std::fabs(v));
        sum += double(v) * v;
    }
    const double rms = std::sqrt(sum / double(samples.size()));
    EXPECT_GT(peak, 0.05f) << "not silent";
    EXPECT_LE(peak, 1.f);
    EXPECT_GT(rms, 0.003);
    // What was heard is in the trace: the flicks and their hits.
    std::ifstream events(trace);
    std::string line;
    int sounds = 0;
    while (std::getline(events, line))
        if (line.find("\"ev\":\"sound\"") != std::string::npos) ++sounds;
    EXPECT_GT(sounds, 3);
}

}  // namespace
}  // namespace pf::apptest
