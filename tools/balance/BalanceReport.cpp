/*
 * Turns recorded balance rounds into a Markdown report, chart data and a gnuplot script.
 * Results::Load reads the .jsonl files line by line and hands each parsed record to Results::Add,
 * which sums them per player model, by rank or by level. CheckGoals and the table and series
 * functions then only read those sums. WriteReport runs the whole path and can load an earlier set
 * of results beside the current one. That earlier set travels as a pointer, and null means that no
 * comparison is shown.
 */
#include "BalanceReport.h"

// Index
// [SECTION] Sums
// [SECTION] Goals
// [SECTION] Markdown
// [SECTION] Chart

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using nlohmann::json;

namespace pf::balance {

// Writes to standard error, so messages do not mix with the report on standard output. It returns
// 1 as a failing exit status; Load drops that value and returns false instead.
int Fail(const std::string& why) {
    std::fprintf(stderr, "pawnfall_balance: %s\n", why.c_str());
    return 1;
}

// [SECTION] Sums -----------------------------------------------------------------------

double Rate::noise() const {
    // Without samples the division below would be by zero.
    if (!n) return 0;
    const double p = value();
    // Half the width of the 95% band by the normal approximation. With 50 hits in 100 it is 1.96 *
    // sqrt(0.25 / 100) = 0.098, so the rate reads 50% give or take 9.8 points.
    return 1.96 * std::sqrt(p * (1 - p) / n);
}

// Folds one round into the sums. An undecided round still adds its shots and seconds but stays out
// of computerWins, so the win rate is taken over decided rounds.
void RoundSums::Add(const json& r) {
    ++rounds;
    if (!r["decided"].get<bool>()) {
        ++undecided;
    } else {
        ++computerWins.n;
        // The record's "won" is the player's, so a decided round that was not won goes to the
        // computer.
        if (!r["won"].get<bool>()) ++computerWins.hits;
    }
    shots += r["shots"].get<int>();
    aiShots += r["ai_shots"].get<int>();
    aiShotsWhilePawns += r["ai_shots_while_pawns"].get<int>();
    // The two king rates have different bases: his share is out of the side's shots while pawns
    // stood, his knock-outs are out of all his own shots.
    kingShareWhilePawns.n += r["ai_shots_while_pawns"].get<int>();
    kingShareWhilePawns.hits += r["king_shots_while_pawns"].get<int>();
    kingSelfOut.n += r["king_shots"].get<int>();
    kingSelfOut.hits += r["king_self_outs"].get<int>();
    // Each length is kept, because a median cannot be had from a running sum.
    seconds.push_back(r["seconds"].get<double>());
}

double RoundSums::MedianSeconds() const {
    if (seconds.empty()) return 0;
    // nth_element reorders its range, so it gets a copy and this const object stays as it is.
    std::vector<double> s = seconds;
    // Puts just the middle element in place, which is cheaper than a full sort. With an even count
    // it is the upper of the two middle values: 10, 20, 30, 40 gives 30.
    std::nth_element(s.begin(), s.begin() + long(s.size() / 2), s.end());
    return s[s.size() / 2];
}

double RoundSums::MaxSeconds() const {
    return seconds.empty() ? 0 : *std::max_element(seconds.begin(), seconds.end());
}

// Sorts a record by its kind; a kind other than the two is ignored. A field missing under at()
// throws a json exception, which Load catches and reports with the line.
void Results::Add(const json& rec) {
    const std::string kind = rec.at("kind");
    const std::string model = rec.at("model");
    if (kind == "round") {
        byRank[model][rec.at("rank").get<int>()].Add(rec);
    } else if (kind == "level") {
        // The entry is made on first use, so the map holds only levels that were played.
        LevelSums& l = byLevel[model][rec.at("level").get<int>()];
        ++l.won.n;
        if (rec.at("won").get<bool>()) {
            ++l.won.hits;
            // The longest winning play: wins in 1, 3 and 2 rounds give 3. Lost plays do not count
            // here.
            l.roundsToWin = std::max(l.roundsToWin, int(rec.at("rounds").size()));
        }
        if (rec.at("stuck").get<bool>()) ++l.stuck;
        // Rounds of all levels are pooled per model, which is why LevelRoundTable has one row per
        // model.
        for (const json& r : rec.at("rounds")) levelRounds[model].Add(r);
    }
}

// Adds to the sums already held. It stops at the first line it cannot use, and the records read
// before that stay counted. A folder without .jsonl files is no error and adds nothing.
bool Results::Load(const std::string& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".jsonl") files.push_back(e.path());
    // Opening the folder with an error code gives an empty range on failure instead of throwing,
    // so the check can wait until after the loop.
    if (ec) {
        Fail(folder + ": " + ec.message());
        return false;
    }
    // Directory order is not specified; sorting makes the reading order, and with it the first
    // error reported, the same on each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        std::ifstream in(f);
        int lineNo = 0;
        for (std::string line; std::getline(in, line);) {
            // Counted before blank lines are skipped, so the number in a message matches the line
            // in the file.
            ++lineNo;
            if (line.empty()) continue;
            try {
                Add(json::parse(line));
            } catch (const json::exception& e) {
                Fail(f.string() + ":" + std::to_string(lineNo) + ": not a balance record (" + e.what() + ")");
                return false;
            }
        }
    }
    return true;
}

// [SECTION] Goals ----------------------------------------------------------------------

namespace {

// Takes a share, not a percentage: 0.453 gives "45.3%".
std::string Pct(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f%%", v * 100);
    return b;
}

// fmt must hold a single conversion for a double; the tables pass "%.2f" for shots per round.
std::string Num(double v, const char* fmt = "%.1f") {
    char b[32];
    std::snprintf(b, sizeof b, fmt, v);
    return b;
}

// Accepts a null map, so it can be chained as Find(FindIn(r.byRank, m), rank) for a model without
// results.
const RoundSums* Find(const std::map<int, RoundSums>* m, int key) {
    if (!m) return nullptr;
    auto it = m->find(key);
    return it == m->end() ? nullptr : &it->second;
}

template <class Map>
const typename Map::mapped_type* FindIn(const Map& m, const std::string& key) {
    // Looks up without creating an entry. The pointer returned points into the map and lasts as
    // long as that entry.
    auto it = m.find(key);
    return it == m.end() ? nullptr : &it->second;
}

}  // namespace

// Lists goals only for the results at hand: without "average" rounds by rank the first five are
// left out, which is not the same as being missed.
std::vector<Goal> CheckGoals(const Results& r) {
    std::vector<Goal> goals;
    const auto* ranks = FindIn(r.byRank, "average");
    if (ranks && !ranks->empty()) {
        // The map is ordered by rank, so its first and last entries are the lowest and highest
        // ranks played. With a single rank they are the same entry.
        const RoundSums& lowest = ranks->begin()->second;
        const RoundSums& highest = ranks->rbegin()->second;
        goals.push_back({"computer win rate against average at the lowest rank (" +
                             std::to_string(ranks->begin()->first) + ") at most 20%",
                         Pct(lowest.computerWins.value()), lowest.computerWins.value() <= 0.20});
        const double top = highest.computerWins.value();
        goals.push_back({"... at the highest rank (" + std::to_string(ranks->rbegin()->first) + ") 50-60%",
                         Pct(top), top >= 0.50 && top <= 0.60});
        // A fall from one rank to the next counts when it is larger than the two samples'
        // noise together.
        std::string falls;
        const RoundSums* prev = nullptr;
        int prevRank = 0;
        for (const auto& [rank, s] : *ranks) {
            if (prev) {
                const double drop = prev->computerWins.value() - s.computerWins.value();
                // Independent errors add as squares. Rates of 55% and 45% over 100 rounds each
                // have about 9.8 points of noise apiece and 13.8 together, so that fall of 10
                // points does not count.
                const double noise = std::hypot(prev->computerWins.noise(), s.computerWins.noise());
                if (drop > noise)
                    falls += (falls.empty() ? "" : ", ") + std::to_string(prevRank) + "->" +
                             std::to_string(rank) + " by " + Pct(drop);
            }
            // Points into the map, which does not change here, so it stays valid for the next
            // pass.
            prev = &s;
            prevRank = rank;
        }
        goals.push_back({"... rising with rank, no step down larger than the noise",
                         falls.empty() ? "no such step" : falls, falls.empty()});
        double worstSelf = 0, worstShare = 0;
        int worstSelfRank = 0, worstShareRank = 0;
        for (const auto& [rank, s] : *ranks) {
            // Starting from 0 and comparing with >= names a rank even when all rates are 0. Ties
            // go to the higher rank.
            if (s.kingSelfOut.value() >= worstSelf) {
                worstSelf = s.kingSelfOut.value();
                worstSelfRank = rank;
            }
            if (s.kingShareWhilePawns.value() >= worstShare) {
                worstShare = s.kingShareWhilePawns.value();
                worstShareRank = rank;
            }
        }
        goals.push_back({"the computer's king knocks itself out in at most 10% of its shots (worst rank)",
                         Pct(worstSelf) + " at rank " + std::to_string(worstSelfRank), worstSelf <= 0.10});
        goals.push_back({"the king takes at most half of its side's shots while pawns stand (worst rank)",
                         Pct(worstShare) + " at rank " + std::to_string(worstShareRank), worstShare <= 0.50});
    }
    auto levelRate = [&](const std::string& model, int level) -> const Rate* {
        const auto* m = FindIn(r.byLevel, model);
        if (!m) return nullptr;
        auto it = m->find(level);
        return it == m->end() ? nullptr : &it->second.won;
    };
    // Both ends of the range count as met. A level without plays is listed as "not played" and not
    // met, so a gap in the data shows up in the report.
    auto levelGoal = [&](const std::string& what, const std::string& model, int level, double lo, double hi) {
        const Rate* rate = levelRate(model, level);
        goals.push_back({what, rate ? Pct(rate->value()) : "not played",
                         rate && rate->value() >= lo && rate->value() <= hi});
    };
    if (const auto* avg = FindIn(r.byLevel, "average"); avg && !avg->empty()) {
        levelGoal("average wins level 1 at least 90% of the time", "average", 1, 0.90, 1.0);
        levelGoal("average wins level 30 50-65% of the time", "average", 30, 0.50, 0.65);
        // Starts at the best possible rate and compares with <=, so a level is named even when all
        // of them were won each time.
        double worst = 1;
        int worstLevel = 0;
        for (const auto& [level, s] : *avg)
            if (s.won.value() <= worst) {
                worst = s.won.value();
                worstLevel = level;
            }
        goals.push_back({"no level below 35% for average",
                         Pct(worst) + " at level " + std::to_string(worstLevel), worst >= 0.35});
    }
    // The novice and expert goals appear only when that model has level results at all.
    if (FindIn(r.byLevel, "novice"))
        levelGoal("novice wins level 1 at least 75% of the time", "novice", 1, 0.75, 1.0);
    if (FindIn(r.byLevel, "expert"))
        levelGoal("expert wins level 30 at least 70% of the time", "expert", 30, 0.70, 1.0);

    // Borrowed for its median and maximum alone: it gathers the lengths of the single rounds and
    // of the levels' rounds, and its other sums are not filled.
    RoundSums all;
    for (const auto& [model, ranksOf] : r.byRank)
        for (const auto& [rank, s] : ranksOf)
            all.seconds.insert(all.seconds.end(), s.seconds.begin(), s.seconds.end());
    for (const auto& [model, s] : r.levelRounds)
        all.seconds.insert(all.seconds.end(), s.seconds.begin(), s.seconds.end());
    if (!all.seconds.empty()) {
        goals.push_back({"median round at most 60 game seconds (every round played)",
                         Num(all.MedianSeconds()) + " s", all.MedianSeconds() <= 60});
        goals.push_back({"no round over 180 game seconds", Num(all.MaxSeconds()) + " s longest",
                         all.MaxSeconds() <= 180});
    }
    return goals;
}

// [SECTION] Markdown -------------------------------------------------------------------

namespace {

// Fixes the order of columns, rows and chart series. A model with another name gets none of its
// own.
const std::vector<std::string> kModels = {"novice", "average", "expert"};

std::string RateCell(const Rate* r) {
    // A missing entry and one without samples both read "-", so nothing shows as 0% that was not
    // measured.
    if (!r || !r->n) return "-";
    return Pct(r->value()) + " ±" + Num(r->noise() * 100);
}

// "after" alone, or "before → after" when there is a before.
std::string Pair(const std::string& before, const std::string& after, bool hasBefore) {
    // hasBefore says that a comparison is being made, not that this cell has an earlier value; one
    // without it reads "- → 45.0% ±9.8".
    return hasBefore ? before + " → " + after : after;
}

std::string RankTable(const Results& r, const Results* b) {
    // The rows are the ranks of all models in the current results, sorted by the set. A rank found
    // only in the earlier results gets no row.
    std::set<int> ranks;
    for (const auto& [m, rs] : r.byRank)
        for (const auto& [k, s] : rs) ranks.insert(k);
    std::ostringstream o;
    o << "| rank |";
    for (const auto& m : kModels) o << " computer wins vs " << m << " |";
    o << " rounds each |\n|---:|";
    for (size_t i = 0; i < kModels.size(); ++i) o << "---:|";
    o << "---:|\n";
    for (int rank : ranks) {
        o << "| " << rank << " |";
        int n = 0;
        for (const auto& m : kModels) {
            const RoundSums* a = Find(FindIn(r.byRank, m), rank);
            const RoundSums* bb = b ? Find(FindIn(b->byRank, m), rank) : nullptr;
            // The largest count among the models. It includes undecided rounds, which the win
            // rates leave out.
            if (a) n = std::max(n, a->rounds);
            o << " "
              << Pair(RateCell(bb ? &bb->computerWins : nullptr), RateCell(a ? &a->computerWins : nullptr), b)
              << " |";
        }
        o << " " << n << " |\n";
    }
    return o.str();
}

std::string KingTable(const Results& r, const Results* b) {
    std::ostringstream o;
    o << "| rank | king's share of shots while pawns stand | king knocked itself out, per king shot | shots "
         "per "
         "round | median round (s) | longest round (s) | undecided |\n|---:|---:|---:|---:|---:|---:|---:|\n";
    const auto* avg = FindIn(r.byRank, "average");
    // Without "average" results the table is its header alone.
    if (!avg) return o.str();
    for (const auto& [rank, a] : *avg) {
        const RoundSums* bb = b ? Find(FindIn(b->byRank, "average"), rank) : nullptr;
        // Applies the same function to both sets, so the two halves of a cell are measured and
        // formatted alike.
        auto cell = [&](auto get) { return Pair(bb ? get(*bb) : "-", get(a), b); };
        o << "| " << rank << " | "
          << cell([](const RoundSums& s) { return Pct(s.kingShareWhilePawns.value()); }) << " | "
          << cell([](const RoundSums& s) { return Pct(s.kingSelfOut.value()); }) << " | "
          << cell([](const RoundSums& s) { return Num(s.rounds ? double(s.shots) / s.rounds : 0, "%.2f"); })
          << " | " << cell([](const RoundSums& s) { return Num(s.MedianSeconds()); }) << " | "
          << cell([](const RoundSums& s) { return Num(s.MaxSeconds()); }) << " | "
          << cell([](const RoundSums& s) { return std::to_string(s.undecided); }) << " |\n";
    }
    return o.str();
}

std::string LevelTable(const Results& r, const Results* b) {
    std::set<int> levels;
    for (const auto& [m, ls] : r.byLevel)
        for (const auto& [k, s] : ls) levels.insert(k);
    std::ostringstream o;
    o << "| level |";
    for (const auto& m : kModels) o << " " << m << " wins |";
    o << " plays (novice, average, expert) | stuck |\n|---:|";
    for (size_t i = 0; i < kModels.size(); ++i) o << "---:|";
    o << "---:|---:|\n";
    for (int level : levels) {
        o << "| " << level << " |";
        std::string plays;
        int stuck = 0;
        for (const auto& m : kModels) {
            const LevelSums* a = nullptr;
            if (const auto* ls = FindIn(r.byLevel, m))
                if (auto it = ls->find(level); it != ls->end()) a = &it->second;
            const LevelSums* bb = nullptr;
            if (b)
                if (const auto* ls = FindIn(b->byLevel, m))
                    if (auto it = ls->find(level); it != ls->end()) bb = &it->second;
            o << " " << Pair(RateCell(bb ? &bb->won : nullptr), RateCell(a ? &a->won : nullptr), b) << " |";
            // Counts follow the order of kModels, as the header says, with 0 for a model that did
            // not play the level: "40, 100, 0".
            plays += (plays.empty() ? "" : ", ") + std::to_string(a ? a->won.n : 0);
            // Summed over the models, from the current results and not the earlier ones.
            if (a) stuck += a->stuck;
        }
        o << " " << plays << " | " << stuck << " |\n";
    }
    return o.str();
}

std::string LevelRoundTable(const Results& r, const Results* b) {
    std::ostringstream o;
    o << "| player | rounds | shots per round | median round (s) | longest round (s) | king's share while "
         "pawns "
         "stand | king knocked itself out |\n|---|---:|---:|---:|---:|---:|---:|\n";
    for (const auto& m : kModels) {
        const RoundSums* a = FindIn(r.levelRounds, m);
        if (!a) continue;
        const RoundSums* bb = b ? FindIn(b->levelRounds, m) : nullptr;
        auto cell = [&](auto get) { return Pair(bb ? get(*bb) : "-", get(*a), b); };
        o << "| " << m << " | " << cell([](const RoundSums& s) { return std::to_string(s.rounds); }) << " | "
          << cell([](const RoundSums& s) { return Num(s.rounds ? double(s.shots) / s.rounds : 0, "%.2f"); })
          << " | " << cell([](const RoundSums& s) { return Num(s.MedianSeconds()); }) << " | "
          << cell([](const RoundSums& s) { return Num(s.MaxSeconds()); }) << " | "
          << cell([](const RoundSums& s) { return Pct(s.kingShareWhilePawns.value()); }) << " | "
          << cell([](const RoundSums& s) { return Pct(s.kingSelfOut.value()); }) << " |\n";
    }
    return o.str();
}

// [SECTION] Chart ----------------------------------------------------------------------

// One data file per series: "x value" lines.
void WriteSeries(const fs::path& file, const std::vector<std::pair<double, double>>& points) {
    // Replaces an older file. A series without points still leaves an empty file, so the names
    // used in the script exist.
    std::ofstream o(file, std::ios::trunc);
    for (const auto& [x, y] : points) o << x << ' ' << y << '\n';
}

// value is a plain function pointer, so the lambdas passed in from WriteChart must not capture
// anything. A model without results gives an empty series.
std::vector<std::pair<double, double>> RankSeries(const Results& r, const std::string& model,
                                                  double (*value)(const RoundSums&)) {
    std::vector<std::pair<double, double>> out;
    if (const auto* m = FindIn(r.byRank, model))
        for (const auto& [rank, s] : *m) out.push_back({double(rank), value(s)});
    return out;
}

std::vector<std::pair<double, double>> LevelSeries(const Results& r, const std::string& model) {
    std::vector<std::pair<double, double>> out;
    if (const auto* m = FindIn(r.byLevel, model))
        for (const auto& [level, s] : *m) out.push_back({double(level), s.won.value() * 100});
    return out;
}

void WriteChart(const Results& r, const Results* b, const fs::path& dir) {
    const fs::path data = dir / "chart-data";
    // An ofstream does not create folders, so this comes before the first series is written. It
    // also creates dir itself if needed.
    fs::create_directories(data);
    auto win = [](const RoundSums& s) { return s.computerWins.value() * 100; };
    auto share = [](const RoundSums& s) { return s.kingShareWhilePawns.value() * 100; };
    auto self = [](const RoundSums& s) { return s.kingSelfOut.value() * 100; };
    auto shots = [](const RoundSums& s) { return s.rounds ? double(s.shots) / s.rounds : 0; };
    auto median = [](const RoundSums& s) { return s.MedianSeconds(); };
    // The tag is both the prefix of the data file names and the mark by which plot knows the
    // earlier set. Writing and plotting go through the same list, so their names agree.
    struct Set {
        const Results* r;
        const char* tag;
    };
    std::vector<Set> sets{{&r, "after"}};
    if (b) sets.push_back({b, "before"});
    for (const Set& s : sets) {
        for (const auto& m : kModels) {
            WriteSeries(data / (std::string(s.tag) + "-rank-" + m + ".dat"), RankSeries(*s.r, m, win));
            WriteSeries(data / (std::string(s.tag) + "-level-" + m + ".dat"), LevelSeries(*s.r, m));
        }
        WriteSeries(data / (std::string(s.tag) + "-king-share.dat"), RankSeries(*s.r, "average", share));
        WriteSeries(data / (std::string(s.tag) + "-king-self.dat"), RankSeries(*s.r, "average", self));
        WriteSeries(data / (std::string(s.tag) + "-shots.dat"), RankSeries(*s.r, "average", shots));
        WriteSeries(data / (std::string(s.tag) + "-seconds.dat"), RankSeries(*s.r, "average", median));
    }
    std::ofstream g(dir / "chart.gp", std::ios::trunc);
    g << "# Draws chart.png from chart-data/; run from this folder: gnuplot chart.gp\n"
         "set terminal pngcairo size 1600,1100 font 'DejaVu Sans,11'\n"
         "set output 'chart.png'\n"
         "set datafile missing NaN\n"
         "set grid\nset key top left\nset multiplot layout 2,2 title 'Pawnfall balance"
      << (b ? " (solid: now, dashed: before)" : "")
      << "'\n"
         "d = 'chart-data/'\n";
    // Writes one plot command with a curve per series and set: "rank-novice" becomes
    // d.'after-rank-novice.dat' and, in a comparison, d.'before-rank-novice.dat'. The two share a
    // colour, and the dash type tells them apart.
    auto plot = [&](const std::vector<std::pair<std::string, std::string>>& series) {
        g << "plot ";
        bool first = true;
        int colour = 1;
        for (const auto& [file, title] : series) {
            for (const Set& s : sets) {
                const bool before = std::string(s.tag) == "before";
                // gnuplot needs the whole plot command as one statement, so each curve but the
                // first is preceded by a comma and a line continuation.
                g << (first ? "" : ", \\\n     ") << "d.'" << s.tag << "-" << file
                  << ".dat' with linespoints lc " << colour << " dt " << (before ? 2 : 1)
                  << " pt 7 ps 0.6 title '" << title << (before ? " (before)" : "") << "'";
                first = false;
            }
            ++colour;
        }
        g << "\n";
    };
    // gnuplot settings carry over from panel to panel, so each panel has to set or undo what
    // differs. The y range of 0 to 100 set here serves the first three.
    g << "set title 'Computer win rate by rank (single rounds)'\nset xlabel 'rank'\nset ylabel '%'\n"
         "set logscale x 2\nset xrange [0.8:600]\nset yrange [0:100]\n";
    // Rank 0 cannot sit on a logarithmic axis; it is drawn at 1 with rank 1's neighbours.
    g << "set xtics (1,2,5,10,20,30,50,100,200,500)\n";
    plot({{"rank-novice", "novice"}, {"rank-average", "average"}, {"rank-expert", "expert"}});
    // The levels sit on a linear axis, so the logarithmic one from the panel before is switched
    // off, and the next panel turns it on again.
    g << "set title 'Level win rate'\nset xlabel 'level'\nunset logscale x\nset xrange [0.5:30.5]\n"
         "set xtics 1,2,30\n";
    plot({{"level-novice", "novice"}, {"level-average", "average"}, {"level-expert", "expert"}});
    g << "set title \"The computer's king against average (%)\"\nset xlabel 'rank'\nset logscale x 2\n"
         "set xrange [0.8:600]\nset xtics (1,2,5,10,20,30,50,100,200,500)\n";
    plot({{"king-share", "king share of shots while pawns stand"},
          {"king-self", "king shots that knock it out"}});
    // Shots and seconds are not percentages, so the fixed y range is released. The logarithmic
    // rank axis stays from the panel before.
    g << "set title 'Rounds against average'\nset ylabel 'shots / seconds'\nset autoscale y\n";
    plot({{"shots", "shots per round"}, {"seconds", "median game seconds per round"}});
    g << "unset multiplot\n";
}

}  // namespace

// Returns 0 on success, or 1 when either set fails to load, which happens before anything is
// written. An empty before path means that there is no comparison.
int WriteReport(const std::string& results, const std::string& before, const std::string& outDir) {
    Results r, b;
    if (!r.Load(results)) return 1;
    if (!before.empty() && !b.Load(before)) return 1;
    // Null, not a pointer to the empty b, which would make the tables print a "-" and an arrow in
    // each compared cell.
    const Results* bp = before.empty() ? nullptr : &b;
    fs::create_directories(outDir);
    std::ostringstream md;
    md << "## Goals\n\n| goal | measured | met |\n|---|---|---|\n";
    for (const Goal& g : CheckGoals(r))
        md << "| " << g.what << " | " << g.measured << " | " << (g.met ? "yes" : "**no**") << " |\n";
    if (bp) {
        md << "\nBefore the tuning:\n\n| goal | measured | met |\n|---|---|---|\n";
        for (const Goal& g : CheckGoals(b))
            md << "| " << g.what << " | " << g.measured << " | " << (g.met ? "yes" : "**no**") << " |\n";
    }
    const char* arrow = bp ? " Cells read before → now." : "";
    md << "\n## Computer win rate by rank\n\nSingle rounds of the direct match entry (the first level's "
          "formation, "
          "three pawns and a king a side), with the 95% noise band."
       << arrow << "\n\n"
       << RankTable(r, bp) << "\n## The computer's king and the rounds, by rank, against average\n\n"
       << KingTable(r, bp) << "\n## Level win rate by level\n\n"
       << "Each play starts from the saved progress a campaign of the same kind of player had on entering "
          "the "
          "level (its board, coins and level)."
       << arrow << "\n\n"
       << LevelTable(r, bp) << "\n## The rounds of the levels\n\n"
       << LevelRoundTable(r, bp);
    // The temporary stream closes at the end of the statement, so report.md is complete before the
    // chart files are begun. The same text then goes to standard output.
    std::ofstream(fs::path(outDir) / "report.md", std::ios::trunc) << md.str();
    WriteChart(r, bp, outDir);
    std::fputs(md.str().c_str(), stdout);
    return 0;
}

}  // namespace pf::balance
