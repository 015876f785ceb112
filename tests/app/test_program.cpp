// The program as a player or a script runs it: exit status, summary line, content
// errors and what is left in the data folder.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    int status = -1;
    std::string out;
};

ProgramRun Execute(const std::string& args) {
    ProgramRun r;
    std::string cmd = std::string(PAWNFALL_BINARY) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

fs::path Scratch(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("pawnfall-program-" + name);
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

nlohmann::json LastLineJson(const std::string& out) {
    auto end = out.find_last_not_of('\n');
    auto start = out.rfind('\n', end);
    return nlohmann::json::parse(out.substr(start == std::string::npos ? 0 : start + 1, end + 1));
}

TEST(Program, HeadlessRunPrintsItsSummary) {
    fs::path data = Scratch("demo");
    ProgramRun r = Execute("--headless --frames 30 --seed 3 --data-dir " + data.string());
    ASSERT_EQ(r.status, 0) << r.out;
    nlohmann::json s = LastLineJson(r.out);
    EXPECT_EQ(s["frames"], 30);
    EXPECT_NEAR(s["game_seconds"].get<double>(), 0.5, 1e-6);
    EXPECT_TRUE(s.contains("wall_seconds"));
}

TEST(Program, BadContentStopsWithStatusTwoAndTouchesNothingSaved) {
    fs::path content = Scratch("content") / "data";
    fs::copy(PAWNFALL_CONTENT_DIR, content, fs::copy_options::recursive);
    {
        std::ofstream f(content / "match.json", std::ios::trunc);
        f << R"({"StopSpeed": "fast"})";
    }
    fs::path data = Scratch("bad-content-data");
    ProgramRun r = Execute("--headless --match --content " + content.string() + " --data-dir " + data.string());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("data/match.json: /StopSpeed: must be a number, got string"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(data / "prefs.db"));
}

TEST(Program, HelpListsTheOptions) {
    ProgramRun r = Execute("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* opt :
         {"--data-dir", "--content", "--seed", "--headless", "--frames", "--home", "--match", "--bot", "--events"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

std::vector<nlohmann::json> ReadTrace(const fs::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(Program, HomeProgressSurvivesARestartWithItsDataDir) {
    fs::path data = Scratch("home-restart");
    const std::string common = "--headless --home --bot aim --data-dir " + data.string();
    ProgramRun first = Execute(common + " --seed 3 --events " + (data / "first.jsonl").string());
    ASSERT_EQ(first.status, 0) << first.out;
    const nlohmann::json saved = LastLineJson(first.out);
    EXPECT_TRUE(saved["done"].get<bool>());
    EXPECT_FALSE(saved["board"].empty());
    const auto firstTrace = ReadTrace(data / "first.jsonl");
    ASSERT_FALSE(firstTrace.empty());
    EXPECT_EQ(firstTrace.front()["ev"], "home");

    ProgramRun second = Execute(common + " --seed 4 --events " + (data / "second.jsonl").string());
    ASSERT_EQ(second.status, 0) << second.out;
    const auto trace = ReadTrace(data / "second.jsonl");
    ASSERT_FALSE(trace.empty());
    const nlohmann::json& home = trace.front();
    ASSERT_EQ(home["ev"], "home");
    for (const char* k : {"balance", "level", "cells", "board"}) EXPECT_EQ(home[k], saved[k]) << k;
}

TEST(Program, HomeAndMatchAreTwoEntriesNotOne) {
    ProgramRun r = Execute("--headless --home --match");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("--home"), std::string::npos) << r.out;
}

}  // namespace
