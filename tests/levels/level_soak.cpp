// Whole levels one after another on one data folder, in one run of the program: home,
// walk, rounds, payout, reload, and on.
//   level_soak PROGRAM LEVELS SEED RANK WORKDIR   (RANK -1: drawn from the level)
// Checks: the program ends cleanly; every level ends (none stuck) and each but the last
// reloads the game scene, as does every bonus course met on the way (each settles once);
// every change of the balance is a buy or a pay of the trace, and
// every home and level-end event shows the balance those account for; each power's stock
// follows its purchases and uses; each shop page opened charges the price the page showed
// last, wins an item not won before and shows it unlocked before anything else happens in
// the shop; after 1,000
// reloads the resident memory is within 5 MB of what it was after 10 (not under the
// sanitizers: PAWNFALL_SOAK_SANITIZED set).
// Exit status 0 when all hold; the first failure is printed.

#include <cstdio>
#include <cstdlib>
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

using soak::Execute;
using soak::LastLine;
using soak::Run;

int Fail(const std::string& why) {
    std::fprintf(stderr, "level_soak: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) return Fail("usage: level_soak PROGRAM LEVELS SEED RANK WORKDIR");
    const std::string program = argv[1];
    const int levels = std::stoi(argv[2]);
    const std::string seed = argv[3], rank = argv[4];
    const fs::path work = argv[5];
    std::error_code ec;
    fs::remove_all(work, ec);
    fs::create_directories(work);
    const fs::path trace = work / "trace.jsonl";
    std::vector<std::string> args{
        program,  "--headless", "--levels",   std::to_string(levels),   "--bot",    "aim",
        "--seed", seed,         "--data-dir", (work / "data").string(), "--events", trace.string()};
    if (rank != "-1") args.insert(args.end(), {"--rank", rank});
    const Run r = Execute(args);
    if (r.status != 0) return Fail("the program ended with status " + std::to_string(r.status));
    const json summary = LastLine(r.out);
    if (!summary.is_object()) return Fail("no summary line");
    if (summary["levels"] != levels) return Fail("levels played: " + summary["levels"].dump());
    if (summary["stuck"] != 0) return Fail("levels that did not end: " + summary["stuck"].dump());

    std::ifstream in(trace);
    long long balance = -1;
    int levelEnds = 0, reloads = 0, powersUsed = 0;
    int bonusStarts = 0, bonusResults = 0;   // a bonus course is no level; each ends in a reload
    std::map<std::string, long long> stock;  // each power's stock, once the trace has shown it
    std::map<int, long long> pagePrice;      // each page's price, once the trace has shown it
    std::set<std::string> won;               // "tab/page/item" of every item won
    std::string spinning;                    // the item whose roulette runs
    int pagesOpened = 0, selections = 0;
    long rss10 = 0, rss1000 = 0;
    for (std::string line; std::getline(in, line);) {
        const json e = json::parse(line, nullptr, false);
        if (!e.is_object()) return Fail("a trace line that is not JSON: " + line);
        const std::string ev = e["ev"];
        if (ev == "home") {
            if (balance >= 0 && e["balance"] != balance)
                return Fail("a home shows an unaccounted balance: " + line);
            balance = e["balance"];
        } else if (ev == "buy") {
            balance -= e["price"].get<long long>();
            if (e["balance"] != balance) return Fail("a buy leaves another balance: " + line);
        } else if (ev == "pay") {
            balance += e["amount"].get<long long>();
            if (e["balance"] != balance) return Fail("a pay leaves another balance: " + line);
        } else if (ev == "shop") {
            const std::string what = e["what"];
            const std::string item =
                e.contains("item") ? e["tab"].dump() + "/" + e["page"].dump() + "/" + e["item"].dump() : "";
            if (!spinning.empty() && what != "item") return Fail("the shop moves on mid-roulette: " + line);
            if (what == "power" || what == "page") {
                balance -= e["price"].get<long long>();
                if (e["balance"] != balance) return Fail("a shop purchase leaves another balance: " + line);
            }
            if (what == "power") {
                const std::string power = e["power"];
                if (stock.count(power) && e["stock"] != stock[power] + 1)
                    return Fail("a power bought leaves another stock: " + line);
                stock[power] = e["stock"];
            } else if (what == "page") {
                ++pagesOpened;
                const int page = e["page"];
                if (pagePrice.count(page) && e["price"] != pagePrice[page])
                    return Fail("a page charges another price than it showed: " + line);
                if (e["next"] < e["price"]) return Fail("a page's price falls: " + line);
                pagePrice[page] = e["next"];
                if (!won.insert(item).second) return Fail("an item is won twice: " + line);
                spinning = item;
            } else if (what == "item") {
                if (item != spinning)
                    return Fail("a roulette shows another item than the one paid for: " + line);
                spinning.clear();
            } else if (what == "select") {
                // Items are owned from the start, won here or given by the reward bar.
                ++selections;
            } else if (what == "balance") {
                if (e["balance"] != balance)
                    return Fail("an extra-coin offer leaves another balance: " + line);
            }
        } else if (ev == "power") {
            const std::string what = e["what"];
            if (e["on"] == true) {
                ++powersUsed;
                if (stock.count(what) && e["stock"] != stock[what] - 1)
                    return Fail("a power started leaves another stock: " + line);
            }
            stock[what] = e["stock"];
        } else if (ev == "turn") {
            if (e["timeScale"] != 1.0) return Fail("a turn starts in slow motion: " + line);
        } else if (ev == "levelend") {
            ++levelEnds;
            if (!spinning.empty()) return Fail("a level ends mid-roulette: " + line);
            if (e["balance"] != balance) return Fail("a level ends on an unaccounted balance: " + line);
        } else if (ev == "bonus") {
            if (e["result"] == "start") {
                if (bonusStarts != bonusResults)
                    return Fail("a bonus course starts before the last one ended: " + line);
                ++bonusStarts;
            } else if (e["result"] == "won" || e["result"] == "lost") {
                ++bonusResults;
                if (bonusResults != bonusStarts) return Fail("a bonus course settles twice: " + line);
            }
        } else if (ev == "reload") {
            ++reloads;
            if (reloads == 10) rss10 = e["rss_kb"];
            if (reloads == 1000) rss1000 = e["rss_kb"];
        }
    }
    if (levelEnds != levels)
        return Fail(std::to_string(levelEnds) + " level ends for " + std::to_string(levels));
    if (bonusResults != bonusStarts)
        return Fail(std::to_string(bonusStarts) + " bonus courses for " + std::to_string(bonusResults) +
                    " results");
    if (reloads != levels - 1 + bonusStarts)
        return Fail(std::to_string(reloads) + " reloads for " + std::to_string(levels));
    if (summary["balance"] != balance)
        return Fail("the run ends on an unaccounted balance: " + summary.dump());
    // Long runs must have used the shop's pages, or they tested none of it.
    if (levels >= 200 && pagesOpened == 0)
        return Fail("no shop page was opened in " + std::to_string(levels) + " levels");
    // A sanitizer build keeps freed memory aside on purpose (to catch uses after free),
    // so its resident memory grows by design: the memory check is for a release build.
    const bool sanitized = std::getenv("PAWNFALL_SOAK_SANITIZED") != nullptr;
    if (!sanitized && rss1000 && rss1000 - rss10 > 5 * 1024)
        return Fail("resident memory grew by " + std::to_string(rss1000 - rss10) +
                    " kB from reload 10 to 1000");
    std::printf(
        "%d levels, %d won, level %d reached, balance %lld, %d powers used, %d shop pages opened, %d "
        "selections, rss %ld -> %ld kB\n",
        levels, summary["levels_won"].get<int>(), summary["level_reached"].get<int>(), balance, powersUsed,
        pagesOpened, selections, rss10, rss1000);
    return 0;
}
