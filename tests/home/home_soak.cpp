// Home visits one after another on one data folder, as a player comes back again and
// again: each visit is a run of the program whose bot buys, moves and merges, and whose
// level pays in; each run starts from what the last one saved.
//   home_soak PROGRAM VISITS [FIRST_SEED]
// Checks, for every visit: the program ends cleanly with its bot done; the board, cells,
// level and coins it starts from are those the last visit ended with; the trace's buy,
// pay and shop purchase events account for every change of the balance; and replaying the trace's buys,
// moves and merges on the starting board gives the board the visit saved.
// Exit status 0 when every visit passes; the first failure is printed.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/SoakProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using soak::Execute;
using soak::LastLine;
using soak::Run;

// cell -> level
using Board = std::map<int, int>;

Board BoardOf(const json& list) {
    Board b;
    for (const json& p : list) b[p["cell"].get<int>()] = p["level"].get<int>();
    return b;
}

struct Totals {
    int buys = 0, merges = 0, moves = 0, pays = 0, refused = 0;
};

// Returns an empty string when the visit checks out, else what is wrong.
std::string CheckVisit(const json& summary, const std::vector<json>& events, const json* previous,
                       Totals& totals) {
    if (!summary.is_object()) return "no summary line";
    if (summary.value("done", false) != true) return "the bot did not finish: " + summary.dump();
    const json* home = nullptr;
    for (const json& e : events)
        if (e["ev"] == "home") {
            home = &e;
            break;
        }
    if (!home) return "no home event";
    if (previous) {
        for (const char* k : {"balance", "level", "cells"})
            if ((*home)[k] != (*previous)[k])
                return std::string("started with ") + k + " " + (*home)[k].dump() +
                       ", the last visit saved " + (*previous)[k].dump();
        if (BoardOf((*home)["board"]) != BoardOf((*previous)["board"]))
            return "started with board " + (*home)["board"].dump() + ", the last visit saved " +
                   (*previous)["board"].dump();
    }
    long long balance = (*home)["balance"].get<long long>();
    Board board = BoardOf((*home)["board"]);
    for (const json& e : events) {
        const std::string ev = e["ev"];
        if (ev == "buy") {
            ++totals.buys;
            balance -= e["price"].get<long long>();
            if (e["what"] == "pawn") {
                if (board.count(e["cell"].get<int>())) return "a pawn bought onto a taken cell: " + e.dump();
                board[e["cell"].get<int>()] = 1;
            }
        } else if (ev == "pay") {
            ++totals.pays;
            balance += e["amount"].get<long long>();
        } else if (ev == "move") {
            ++totals.moves;
            const int from = e["from"], to = e["to"];
            if (!board.count(from) || board.count(to))
                return "a move that does not fit the board: " + e.dump();
            board[to] = board[from];
            board.erase(from);
        } else if (ev == "merge") {
            ++totals.merges;
            const int from = e["from"], to = e["to"];
            if (!board.count(from) || !board.count(to) || board[from] != board[to] ||
                board[to] + 1 != e["level"])
                return "a merge that does not fit the board: " + e.dump();
            board.erase(from);
            board[to] = e["level"];
        } else if (ev == "refused") {
            ++totals.refused;
        } else if (ev == "shop" && (e["what"] == "page" || e["what"] == "power")) {
            // The shop's purchases: a page opened or a power bought.
            balance -= e["price"].get<long long>();
        } else {
            continue;
        }
        if (e.contains("balance") && e["balance"].get<long long>() != balance)
            return "the balance after " + e.dump() + " should be " + std::to_string(balance);
    }
    if (balance != summary["balance"].get<long long>())
        return "the trace accounts for a balance of " + std::to_string(balance) + ", the visit saved " +
               summary["balance"].dump();
    if (board != BoardOf(summary["board"]))
        return "the trace gives another board than the one saved: " + summary["board"].dump();
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PROGRAM VISITS [FIRST_SEED]\n", argv[0]);
        return 2;
    }
    const std::string program = argv[1];
    const int visits = std::atoi(argv[2]);
    const int firstSeed = argc > 3 ? std::atoi(argv[3]) : 1;
    char tmpl[] = "/tmp/pawnfall-home-soak-XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    const fs::path dir = tmpl;
    json previous;
    Totals totals;
    int failures = 0;
    for (int v = 0; v < visits && failures == 0; ++v) {
        const std::string seed = std::to_string(firstSeed + v);
        const fs::path trace = dir / "events.jsonl";
        const Run r = Execute({program, "--headless", "--home", "--bot", "aim", "--seed", seed, "--data-dir",
                               dir.string(), "--events", trace.string()});
        std::string problem;
        json summary;
        std::vector<json> events;
        if (r.status != 0) {
            problem = "exit status " + std::to_string(r.status);
        } else {
            summary = LastLine(r.out);
            std::ifstream in(trace);
            for (std::string line; std::getline(in, line);)
                events.push_back(json::parse(line, nullptr, false));
            problem = CheckVisit(summary, events, v > 0 ? &previous : nullptr, totals);
        }
        if (!problem.empty()) {
            std::fprintf(stderr, "visit %d (seed %s): %s\n%s\n", v + 1, seed.c_str(), problem.c_str(),
                         r.out.c_str());
            ++failures;
        }
        previous = summary;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (failures) return 1;
    std::printf(
        "%d visits: %d buys, %d moves, %d merges, %d refusals, %d pay-ins; ended at level %d with %d coins, "
        "%d cells and %zu pawns\n",
        visits, totals.buys, totals.moves, totals.merges, totals.refused, totals.pays,
        previous["level"].get<int>(), previous["balance"].get<int>(), previous["cells"].get<int>(),
        previous["board"].size());
    return 0;
}
