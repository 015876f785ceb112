#pragma once
// Sums the balance jobs' records (one JSON object per round or level, in *.jsonl files)
// into the report: the goals and whether they hold, Markdown tables by rank and by level,
// and the chart's data with a gnuplot script that draws it.

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace pf::balance {

int Fail(const std::string& why);

// A share with its 95% interval half-width (normal approximation).
struct Rate {
    int hits = 0;
    int n = 0;
    double value() const { return n ? double(hits) / n : 0; }
    double noise() const;
};

// Rounds summed: by rank for single rounds, or all the rounds of a model's levels.
struct RoundSums {
    int rounds = 0;
    int undecided = 0;
    Rate computerWins;  // of the decided rounds
    long shots = 0;
    long aiShots = 0;
    long aiShotsWhilePawns = 0;
    Rate kingShareWhilePawns;  // king shots among the computer's shots while its pawns stand
    Rate kingSelfOut;          // king shots that put the king out
    std::vector<double> seconds;
    void Add(const nlohmann::json& round);
    double MedianSeconds() const;
    double MaxSeconds() const;
};

struct LevelSums {
    Rate won;
    int stuck = 0;
    int roundsToWin = 0;  // the most rounds a won play took
};

struct Results {
    // model -> rank -> sums
    std::map<std::string, std::map<int, RoundSums>> byRank;
    // model -> level -> sums
    std::map<std::string, std::map<int, LevelSums>> byLevel;
    std::map<std::string, RoundSums> levelRounds;  // model -> every round of its levels
    void Add(const nlohmann::json& record);
    // Every *.jsonl file of the folder; false with a message on a line that is not a record.
    bool Load(const std::string& folder);
};

struct Goal {
    std::string what;
    std::string measured;
    bool met = false;
};

// The goals, measured on `r`.
std::vector<Goal> CheckGoals(const Results& r);

// Writes report.md, chart.gp and its data files into `outDir`; `before` (may be empty) is
// a second results folder shown beside. Returns the exit status.
int WriteReport(const std::string& results, const std::string& before, const std::string& outDir);

}  // namespace pf::balance
