// Seeded runs of the program from fresh data folders, as new players: the first-run
// tutorial, the first level, the home-board tutorial, and the bonus courses of the list on
// the way, each run in its own folder.
//   fresh_soak PROGRAM CONTENT RUNS FIRSTSEED LEVELS JOBS WORKDIR [BOT]
// BOT is the player of the --bot option (default aim, an average player).
// Checks for every run: the program ends cleanly with every level ended; the tutorial scene
// was ended once; once a home followed a won level the home-board tutorial reached its end; every
// bonus level of the list below the level reached had its course, and each course settled
// once; every change of the balance is a buy or a pay of the trace. Exit status 0 when all
// hold; each failure is printed with its seed.

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/SoakProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using soak::Execute;
using soak::LastLine;
using soak::Run;

// One run; the empty string when every check holds.
std::string Check(const std::string& program, const std::string& bot, const std::vector<int>& bonusList, int seed,
                  int levels, const fs::path& work) {
    std::error_code ec;
    fs::remove_all(work, ec);
    fs::create_directories(work);
    const fs::path trace = work / "trace.jsonl";
    const Run r =
        Execute({program, "--headless", "--levels", std::to_string(levels), "--bot", bot, "--seed",
                 std::to_string(seed), "--data-dir", (work / "data").string(), "--events", trace.string()});
    if (r.status != 0) return "the program ended with status " + std::to_string(r.status);
    const json summary = LastLine(r.out);
    if (!summary.is_object()) return "no summary line";
    if (summary["levels"] != levels) return "levels played: " + summary["levels"].dump();
    if (summary["stuck"] != 0) return "levels that did not end: " + summary["stuck"].dump();
    if (summary["tutorials"] != 1) return "tutorial scenes ended: " + summary["tutorials"].dump();

    std::ifstream in(trace);
    long long balance = -1;
    int sceneEnds = 0, homeEnds = 0, bonusOpen = 0, won = 0, homesAfterWin = 0;
    std::set<int> bonusPlayed;
    for (std::string line; std::getline(in, line);) {
        const json e = json::parse(line, nullptr, false);
        if (!e.is_object()) return "a trace line that is not JSON: " + line;
        const std::string ev = e["ev"];
        if (ev == "home") {
            homesAfterWin += won > 0;
            if (balance >= 0 && e["balance"] != balance)
                return "a home shows an unaccounted balance: " + line;
            balance = e["balance"];
        } else if (ev == "buy") {
            balance -= e["price"].get<long long>();
            if (e["balance"] != balance) return "a buy leaves another balance: " + line;
        } else if (ev == "pay") {
            balance += e["amount"].get<long long>();
            if (e["balance"] != balance) return "a pay leaves another balance: " + line;
        } else if (ev == "shop" && e.contains("price") && e.contains("balance")) {
            balance -= e["price"].get<long long>();
            if (e["balance"] != balance) return "a shop purchase leaves another balance: " + line;
        } else if (ev == "tutorial") {
            if (e["scene"] == "scene" && e.contains("end")) ++sceneEnds;
            if (e["scene"] == "home" && e["step"] == 4) ++homeEnds;
        } else if (ev == "bonus") {
            const std::string result = e["result"];
            if (result == "start") {
                if (bonusOpen) return "a bonus course starts inside another: " + line;
                bonusOpen = 1;
            } else if (result == "won" || result == "lost") {
                if (!bonusOpen) return "a bonus course settles twice: " + line;
                bonusOpen = 0;
                bonusPlayed.insert(e["level"].get<int>());
            }
        } else if (ev == "levelend") {
            won += e["result"] == "win";
            if (e["balance"] != balance) return "a level ends on an unaccounted balance: " + line;
        }
    }
    if (sceneEnds != 1) return "the tutorial scene ended " + std::to_string(sceneEnds) + " times";
    // The home-board tutorial starts with the first home after a won level.
    if (homesAfterWin > 0 && homeEnds != 1)
        return "the home-board tutorial ended " + std::to_string(homeEnds) + " times";
    if (bonusOpen) return "a bonus course never settled";
    const int reached = summary["level_reached"];
    for (int level : bonusList)
        if (level < reached && !bonusPlayed.count(level))
            return "level " + std::to_string(level) + " was passed without its bonus course";
    if (summary["balance"] != balance) return "the run ends on an unaccounted balance: " + summary.dump();
    fs::remove_all(work, ec);
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 8 && argc != 9) {
        std::fprintf(stderr, "usage: fresh_soak PROGRAM CONTENT RUNS FIRSTSEED LEVELS JOBS WORKDIR [BOT]\n");
        return 2;
    }
    const std::string program = argv[1];
    std::ifstream bonusFile(fs::path(argv[2]) / "bonus.json");
    const json bonus = json::parse(bonusFile, nullptr, false);
    if (!bonus.is_object()) {
        std::fprintf(stderr, "fresh_soak: cannot read %s/bonus.json\n", argv[2]);
        return 2;
    }
    const std::vector<int> list = bonus["BonusLevelList"].get<std::vector<int>>();
    const int runs = std::stoi(argv[3]), first = std::stoi(argv[4]), levels = std::stoi(argv[5]);
    const int jobs = std::max(1, std::stoi(argv[6]));
    const fs::path work = argv[7];
    const std::string bot = argc == 9 ? argv[8] : "aim";
    std::atomic<int> next{0}, failed{0};
    std::mutex out;
    std::vector<std::thread> workers;
    for (int j = 0; j < jobs; ++j)
        workers.emplace_back([&] {
            for (int i; (i = next++) < runs;) {
                const int seed = first + i;
                const std::string why =
                    Check(program, bot, list, seed, levels, work / ("seed-" + std::to_string(seed)));
                if (why.empty()) continue;
                ++failed;
                std::lock_guard<std::mutex> lock(out);
                std::fprintf(stderr, "fresh_soak: seed %d: %s\n", seed, why.c_str());
            }
        });
    for (auto& w : workers) w.join();
    std::printf("fresh_soak: %d runs of %d levels (--bot %s), %d failed\n", runs, levels, bot.c_str(),
                failed.load());
    return failed ? 1 : 0;
}
