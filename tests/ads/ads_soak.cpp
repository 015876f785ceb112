// Whole levels with the local ad network filling seven loads in ten and the bot taking
// every offer, in one run of the program:
//   ads_soak PROGRAM LEVELS SEED WORKDIR
// Checks: the program ends cleanly and no level is stuck; every reward in the trace answers
// exactly one shown request and one reward event of the same video, and no video pays
// twice; every double pays the tally once more; every change of the balance is a buy, a
// shop purchase or a pay of the trace, and every home and level end shows the balance those
// account for. Exit status 0 when all hold; the first failure is printed.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "support/SoakProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

int Fail(const std::string& why) {
    std::fprintf(stderr, "ads_soak: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return Fail("usage: ads_soak PROGRAM LEVELS SEED WORKDIR");
    const std::string program = argv[1];
    const int levels = std::stoi(argv[2]);
    const fs::path work = argv[4];
    std::error_code ec;
    fs::remove_all(work, ec);
    fs::create_directories(work);
    const fs::path trace = work / "trace.jsonl";
    const soak::Run r = soak::Execute({program, "--headless", "--levels", std::to_string(levels), "--bot",
                                       "aim", "--seed", argv[3], "--ads", "seeded:0.7", "--data-dir",
                                       (work / "data").string(), "--events", trace.string()});
    if (r.status != 0) return Fail("the program ended with status " + std::to_string(r.status));
    const json summary = soak::LastLine(r.out);
    if (!summary.is_object()) return Fail("no summary line");
    if (summary["levels"] != levels) return Fail("levels played: " + summary["levels"].dump());
    if (summary["stuck"] != 0) return Fail("levels that did not end: " + summary["stuck"].dump());

    std::ifstream in(trace);
    long long balance = -1;
    int levelEnds = 0, doubles = 0, doublePays = 0, interstitials = 0;
    std::map<long long, std::string> requested;  // shown video -> placement asked
    std::set<long long> rewardedEvents, granted;
    std::map<std::string, int> grants;
    for (std::string line; std::getline(in, line);) {
        const json e = json::parse(line, nullptr, false);
        if (!e.is_object()) return Fail("a trace line that is not JSON: " + line);
        const std::string ev = e["ev"];
        if (ev == "ad") {
            const std::string kind = e["kind"], outcome = e["outcome"];
            if (kind == "request" && outcome == "shown") {
                if (!requested.emplace(e["video"].get<long long>(), e["placement"]).second)
                    return Fail("a video shown for two requests: " + line);
            } else if (kind == "rewarded" && outcome == "rewarded") {
                if (!rewardedEvents.insert(e["video"].get<long long>()).second)
                    return Fail("a reward event taken twice: " + line);
            } else if (kind == "interstitial_shown") {
                ++interstitials;
            }
        } else if (ev == "reward") {
            const long long video = e["video"];
            if (e["granted"] == "none") continue;
            auto asked = requested.find(video);
            if (asked == requested.end()) return Fail("a reward nobody asked for: " + line);
            if (asked->second != e["placement"]) return Fail("a reward for another placement: " + line);
            if (!rewardedEvents.count(video)) return Fail("a reward without its reward event: " + line);
            if (!granted.insert(video).second) return Fail("a video rewarded twice: " + line);
            ++grants[e["granted"]];
            if (e["granted"] == "double") ++doubles;
        } else if (ev == "home") {
            if (balance >= 0 && e["balance"] != balance)
                return Fail("a home shows an unaccounted balance: " + line);
            balance = e["balance"];
        } else if (ev == "buy") {
            balance -= e["price"].get<long long>();
            if (e["balance"] != balance) return Fail("a buy leaves another balance: " + line);
        } else if (ev == "pay") {
            balance += e["amount"].get<long long>();
            if (e["balance"] != balance) return Fail("a pay leaves another balance: " + line);
            if (e["why"] == "double") ++doublePays;
        } else if (ev == "shop" && e.contains("price") && e.contains("balance")) {
            balance -= e["price"].get<long long>();
            if (e["balance"] != balance) return Fail("a shop purchase leaves another balance: " + line);
        } else if (ev == "levelend") {
            ++levelEnds;
            if (e["balance"] != balance) return Fail("a level ends on an unaccounted balance: " + line);
        }
    }
    if (levelEnds != levels)
        return Fail(std::to_string(levelEnds) + " level ends for " + std::to_string(levels));
    if (doublePays != doubles)
        return Fail(std::to_string(doublePays) + " double payments for " + std::to_string(doubles) +
                    " doubles");
    if (summary["balance"] != balance)
        return Fail("the run ends on an unaccounted balance: " + summary.dump());
    if (granted.empty()) return Fail("no video was ever watched to its reward");
    std::string kinds;
    for (const auto& [what, n] : grants) kinds += " " + what + " " + std::to_string(n);
    std::printf("%d levels, %zu videos shown, %zu rewarded:%s; %d interstitials; balance %lld\n", levels,
                requested.size(), granted.size(), kinds.c_str(), interstitials, balance);
    return 0;
}
