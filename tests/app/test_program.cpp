// The program as a player or a script runs it: exit status, summary line, content
// errors and what is left in the data folder.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>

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
    for (const char* opt : {"--data-dir", "--content", "--seed", "--headless", "--frames", "--match", "--bot", "--events"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

// The same seed replays the same match; only the contact solver changes how it plays.
TEST(Program, PhysicsSolverOptionReachesTheWorld) {
    fs::path dir = Scratch("solver");
    auto trace = [&](const std::string& solver) {
        const fs::path file = dir / ("events-" + (solver.empty() ? std::string("default") : solver) + ".jsonl");
        ProgramRun r = Execute("--headless --match --bot aim --seed 5 --data-dir " + dir.string() + " --events " +
                               file.string() + (solver.empty() ? "" : " --physics-solver " + solver));
        EXPECT_EQ(r.status, 0) << r.out;
        std::ifstream f(file);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    const std::string byDefault = trace(""), ours = trace("ours"), bullet = trace("bullet");
    ASSERT_FALSE(byDefault.empty());
    EXPECT_EQ(ours, byDefault) << "ours is the default";
    EXPECT_NE(bullet, ours);
    ProgramRun bad = Execute("--headless --physics-solver fast");
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.out.find("--physics-solver: fast not in {ours,bullet}"), std::string::npos) << bad.out;
}

}  // namespace
