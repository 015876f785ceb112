// The program as a player or a script runs it: exit status, summary line, content
// errors, refused command lines, a trace that cannot be written, and what is left in
// the data folder.

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace fs = std::filesystem;

namespace pf::apptest {
namespace {

// The command-line library's own exit codes. The first is expected for text that is not a plain
// whole number, such as 1e3 or 1.5; the second for a number outside its range or a word that is
// not among the choices.
constexpr int kMalformed = int(CLI::ExitCodes::ConversionError);
constexpr int kOutOfRange = int(CLI::ExitCodes::ValidationError);

// The authored tables copied into `dir`/data, for a test to change.
fs::path CopyContent(const fs::path& dir) {
    // `dir` has to exist already: the copy makes the last folder of the target path but not its
    // parents. Tests edit this copy, so the authored tables stay as they are.
    fs::path content = dir / "data";
    fs::copy(PAWNFALL_CONTENT_DIR, content, fs::copy_options::recursive);
    return content;
}

TEST(Program, HeadlessRunPrintsItsSummary) {
    ScratchDir data("demo");
    ProgramRun r = Execute("--headless --frames 30 --seed 3 --data-dir " + data.path.string());
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json s = LastLineJson(r.out);
    EXPECT_EQ(s["frames"], 30);
    // 30 frames at 60 a second make half a second of game time, whatever the machine's speed. The
    // wall time varies, so only its presence is checked.
    EXPECT_NEAR(s["game_seconds"].get<double>(), 0.5, 1e-6);
    EXPECT_TRUE(s.contains("wall_seconds"));
}

TEST(Program, BadContentStopsWithStatusTwoAndTouchesNothingSaved) {
    ScratchDir dir("bad-content");
    fs::path content = CopyContent(dir.path);
    {
        // The inner block closes the stream, so the text is on disk before the program reads it.
        // The whole table is replaced by one field of the wrong type.
        std::ofstream f(content / "match.json", std::ios::trunc);
        f << R"({"StopSpeed": "fast"})";
    }
    fs::path data = dir.path / "saved";
    ProgramRun r =
        Execute("--headless --match --content " + content.string() + " --data-dir " + data.string());
    EXPECT_EQ(r.status, 2);
    // The message gives the file, then the path of the field inside it, then what was expected and
    // what was found.
    EXPECT_NE(r.err.find("data/match.json: /StopSpeed: must be a number, got string"), std::string::npos)
        << r.err;
    // Content has to be checked before the save is opened, or a failed start would leave a
    // database behind.
    EXPECT_FALSE(fs::exists(data / "prefs.db"));
}

TEST(Program, HelpListsTheOptions) {
    ProgramRun r = Execute("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* opt : {"--data-dir", "--content", "--seed", "--headless", "--frames", "--home",
                            "--match", "--bot", "--events"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

// [Command line] --------------------------------------------------------------------

TEST(Program, ABadOptionIsRefusedInOneLineWithItsRangeBeforeAnythingIsSaved) {
    // Far too long for any integer type, so the message must shorten it and give its length. The
    // command reaches the shell as a single argument, which Linux limits to 128 KiB; 100000 digits
    // still fit.
    const std::string digits(100000, '9');
    struct Case {
        std::string args;
        int status;
        std::string line;  // all of stderr
    };
    // The upper end is the largest unsigned 64-bit number, 2^64 - 1. The second case below is one
    // more than that and must be refused rather than wrap round to 0.
    const std::string seedRange = "--seed: must be a whole number from 0 to 18446744073709551615, got ";
    // The range follows from the content: 4 layouts give 0 to 3. Adding a layout to arena.json
    // changes this text.
    const std::string layoutRange =
        "--layout: must be a whole number from 0 to 3 (data/arena.json has 4 spawn layouts), got ";
    // Minus one and numbers too large to store are well-formed but out of range, so they share a
    // status. The quotes in '' are for the shell, which passes an empty argument. The last two
    // cases, a missing value and an unknown option, have statuses of their own.
    const Case cases[] = {
        {"--seed -1", kOutOfRange, seedRange + "-1"},
        {"--seed 18446744073709551616", kOutOfRange, seedRange + "18446744073709551616"},
        {"--seed " + digits, kOutOfRange, seedRange + "999999999999999999999999... (100000 characters)"},
        {"--seed ''", kMalformed, seedRange + "nothing"},
        {"--seed 0x10", kMalformed, seedRange + "0x10"},
        {"--seed 1e3", kMalformed, seedRange + "1e3"},
        {"--frames 99999999999999999999", kOutOfRange,
         "--frames: must be a whole number from 1 to 9223372036854775807, got 99999999999999999999"},
        {"--frames 0", kOutOfRange, "--frames: must be a whole number from 1 to 9223372036854775807, got 0"},
        {"--frames 1.5", kMalformed,
         "--frames: must be a whole number from 1 to 9223372036854775807, got 1.5"},
        {"--layout 99", kOutOfRange, layoutRange + "99"},
        {"--layout -1", kOutOfRange, layoutRange + "-1"},
        {"--layout " + digits, kOutOfRange, layoutRange + "999999999999999999999999... (100000 characters)"},
        {"--layout three", kMalformed, layoutRange + "three"},
        {"--rank 501", kOutOfRange, "--rank: must be a whole number from 0 to 500, got 501"},
        {"--matches 0", kOutOfRange, "--matches: must be a whole number from 1 to 2147483647, got 0"},
        {"--matches 2147483648", kOutOfRange,
         "--matches: must be a whole number from 1 to 2147483647, got 2147483648"},
        {"--map-size 4", kOutOfRange, "--map-size: must be a whole number from 0 to 3, got 4"},
        {"--bot aimbot", kOutOfRange,
         "--bot: must be one of aim, aim:novice, aim:average, aim:expert, random; got aimbot"},
        {"--bot aim:", kOutOfRange,
         "--bot: must be one of aim, aim:novice, aim:average, aim:expert, random; got aim:"},
        {"--bot aim:Expert", kOutOfRange,
         "--bot: must be one of aim, aim:novice, aim:average, aim:expert, random; got aim:Expert"},
        {"--bot random:novice", kOutOfRange,
         "--bot: must be one of aim, aim:novice, aim:average, aim:expert, random; got random:novice"},
        {"--shot-when later", kOutOfRange,
         "--shot-when: must be one of start, player-aim, computer-aim, moving, falling, won, lost; got "
         "later"},
        {"--events ''", kOutOfRange, "--events: must be a file name, got nothing"},
        {"--screenshot ''", kOutOfRange, "--screenshot: must be a file name, got nothing"},
        {"--content ''", kOutOfRange, "--content: must be a folder, got nothing"},
        {"--frames", int(CLI::ExitCodes::ArgumentMismatch), "--frames: 1 required N missing"},
        {"--fast", int(CLI::ExitCodes::ExtrasError), "The following argument was not expected: --fast"},
    };
    for (const Case& c : cases) {
        // Cut to 60 characters, or the long cases would fill the failure output with digits.
        SCOPED_TRACE(c.args.substr(0, 60));
        // A new folder for each case, so a database left by one cannot be blamed on the next.
        ScratchDir data("bad-option");
        ProgramRun r = Execute("--headless --match --data-dir " + data.path.string() + " " + c.args);
        EXPECT_EQ(r.status, c.status);
        // Compared whole and not searched, so a second line or a usage text would fail.
        EXPECT_EQ(r.err, c.line + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(fs::exists(data.path / "prefs.db"));
    }
}

TEST(Program, TheLayoutsOnOfferAreTheContentsOwn) {
    ScratchDir dir("content-ranges");
    fs::path content = CopyContent(dir.path);
    nlohmann::json arena;
    // The temporary stream closes at the end of the statement, before the same file is opened for
    // writing below.
    std::ifstream(content / "arena.json") >> arena;
    // Removes the entry at index 2 until two are left: four go to three, then two, and the first
    // two stay. Both tables are cut to the same length.
    for (const char* table : {"LevelPrefab", "playersSpwanPositions"})
        while (arena[table].size() > 2) arena[table].erase(2);
    std::ofstream(content / "arena.json", std::ios::trunc) << arena.dump(2);
    // The level tables may only name the layouts that are left.
    nlohmann::json levels;
    std::ifstream(content / "levels.json") >> levels;
    // Taking the remainder by 2 maps layouts 0, 1, 2, 3 to 0, 1, 0, 1. The references write the
    // new number back into the table.
    for (const char* group : {"ManualLevelsGroup", "ManualLevelsGroupG1"})
        for (auto& table : levels[group])
            for (auto& island : table["levelmap"])
                for (auto& size : island["LevelMapsSizePos"])
                    for (auto& layout : size["LevelMapPositions"]) layout = int(layout) % 2;
    std::ofstream(content / "levels.json", std::ios::trunc) << levels.dump(2);

    struct Case {
        const char* args;
        int status;
        const char* line;
    };
    // Layout 1 is the last one left. Layout 2 is accepted with the authored tables, so its refusal
    // shows that the range is read from the content given.
    const Case cases[] = {
        {"--layout 1", 0, ""},
        {"--layout 2", kOutOfRange,
         "--layout: must be a whole number from 0 to 1 (data/arena.json has 2 spawn layouts), got 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ProgramRun r = Execute("--headless --match --frames 2 --content " + content.string() + " " + c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.status ? std::string(c.line) + "\n" : "");
    }
}

TEST(Program, ASeedIsReadAsTheDecimalNumberItIs) {
    struct Case {
        const char* arg;
        uint64_t seed;
    };
    // A leading zero must not mean octal, where 010 would be 8. The largest seed shows that no
    // digit is lost on the way in or out; a double is exact only up to 2^53.
    for (const Case& c :
         {Case{"0", 0}, Case{"010", 10}, Case{"18446744073709551615", 18446744073709551615ull}}) {
        SCOPED_TRACE(c.arg);
        ProgramRun r = Execute(std::string("--headless --frames 1 --seed ") + c.arg);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(LastLineJson(r.out)["seed"].get<uint64_t>(), c.seed);
    }
}

// [Event trace] -----------------------------------------------------------------------

TEST(Program, AnEventTraceThatCannotBeWrittenFailsTheRunInOneLine) {
    ScratchDir dir("trace");
    // The folder in between is not created, so opening the file fails.
    const std::string missing = (dir.path / "missing" / "trace.jsonl").string();
    const std::string written = (dir.path / "trace.jsonl").string();
    struct Case {
        const char* name;
        std::string file;
        std::string run;
        int status;
        std::string line;
        bool summary;  // the run played and printed its summary
    };
    // `summary` separates the two kinds of failure: a trace that cannot be opened stops the run
    // before play, while one that fails in writing still lets the summary out, with status 1. The
    // short run writes little and meets the full device at the flush; three matches meet it
    // earlier.
    const Case cases[] = {
        {"a full device, found at the final flush", "/dev/full", "--frames 30", 1,
         "cannot write the event trace /dev/full: No space left on device", true},
        {"a full device, found while writing", "/dev/full", "--bot aim --matches 3", 1,
         "cannot write the event trace /dev/full: No space left on device", true},
        {"a folder that does not exist", missing, "--frames 30", 1,
         "cannot open the event trace " + missing + ": No such file or directory", false},
        {"a folder instead of a file", dir.path.string(), "--frames 30", 1,
         "cannot open the event trace " + dir.path.string() + ": Is a directory", false},
        {"a file that can be written", written, "--frames 30", 0, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Not every system has this device; without it these cases are passed over.
        if (c.file == "/dev/full" && !fs::exists("/dev/full")) continue;
        ProgramRun r = Execute("--headless --match --seed 4 " + c.run + " --events " + c.file);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.status ? c.line + "\n" : "");
        EXPECT_EQ(!r.out.empty(), c.summary) << r.out;
    }
    // The last case left this file behind. Its first line shows that events really were written.
    std::ifstream in(written);
    std::string first;
    ASSERT_TRUE(std::getline(in, first));
    EXPECT_EQ(nlohmann::json::parse(first)["ev"], "start");
}

// The same seed replays the same match; only the contact solver changes how it plays.
TEST(Program, PhysicsSolverOptionReachesTheWorld) {
    ScratchDir scratch("solver");
    const fs::path dir = scratch.path;
    // Plays one match and returns its whole event trace as text. An empty name leaves the option
    // out, which gives the program's default. The command lines differ in nothing but the solver
    // and the event file.
    auto trace = [&](const std::string& solver) {
        const fs::path file =
            dir / ("events-" + (solver.empty() ? std::string("default") : solver) + ".jsonl");
        ProgramRun r =
            Execute("--headless --match --bot aim --seed 5 --data-dir " + dir.string() + " --events " +
                    file.string() + (solver.empty() ? "" : " --physics-solver " + solver));
        EXPECT_EQ(r.status, 0) << r.out;
        std::ifstream f(file);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    const std::string byDefault = trace(""), ours = trace("ours"), bullet = trace("bullet");
    // Two empty traces would be equal too, and the next check would prove nothing.
    ASSERT_FALSE(byDefault.empty());
    EXPECT_EQ(ours, byDefault) << "ours is the default";
    // If the option were read but went no further, this run would match the others.
    EXPECT_NE(bullet, ours);
    ProgramRun bad = Execute("--headless --physics-solver fast");
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.err.find("--physics-solver: must be one of ours, bullet; got fast"), std::string::npos)
        << bad.err;
}

// [Home] ----------------------------------------------------------------------------

std::vector<nlohmann::json> ReadTrace(const fs::path& file) {
    // Expects one JSON value on each line; a broken line throws and fails the test. A file that
    // cannot be opened gives an empty list, so callers check for that before taking the first
    // event.
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(Program, HomeProgressSurvivesARestartWithItsDataDir) {
    ScratchDir scratch("home-restart");
    const fs::path data = scratch.path;
    // Both runs share this folder but use different seeds, 3 and then 4, so what they have in
    // common has to come from the save.
    const std::string common = "--headless --home --bot aim --data-dir " + data.string();
    ProgramRun first = Execute(common + " --seed 3 --events " + (data / "first.jsonl").string());
    ASSERT_EQ(first.status, 0) << first.out;
    const nlohmann::json saved = LastLineJson(first.out);
    EXPECT_TRUE(saved["done"].get<bool>());
    // An empty board would make the comparison after the restart say little.
    EXPECT_FALSE(saved["board"].empty());
    // A fresh folder first passes the first-run tutorial scene, then shows the home.
    const auto firstTrace = ReadTrace(data / "first.jsonl");
    // Taking the first element of an empty list is undefined, so this must stop the test.
    ASSERT_FALSE(firstTrace.empty());
    EXPECT_EQ(firstTrace.front()["ev"], "tutorial");
    EXPECT_TRUE(
        std::any_of(firstTrace.begin(), firstTrace.end(), [](const auto& e) { return e["ev"] == "home"; }));

    // The restart opens straight on the home the first run left.
    ProgramRun second = Execute(common + " --seed 4 --events " + (data / "second.jsonl").string());
    ASSERT_EQ(second.status, 0) << second.out;
    const auto trace = ReadTrace(data / "second.jsonl");
    ASSERT_FALSE(trace.empty());
    // The first event must already be the home; the tutorial coming up again would mean its
    // completion was not saved.
    const nlohmann::json& home = trace.front();
    ASSERT_EQ(home["ev"], "home");
    // Sets the first event of the second run against the closing summary of the first, before the
    // bot has changed anything the trace shows.
    for (const char* k : {"balance", "level", "cells", "board"}) EXPECT_EQ(home[k], saved[k]) << k;
}

TEST(Program, HomeAndMatchAreTwoEntriesNotOne) {
    ProgramRun r = Execute("--headless --home --match");
    EXPECT_NE(r.status, 0);
    // Looks for the option's name alone, so the wording around it may change.
    EXPECT_NE(r.err.find("--home"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace pf::apptest
