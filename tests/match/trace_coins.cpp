// trace_coins: reads a game-event trace round by round and checks that the coins a
// round is decided with are the kill coins of the distinct computer pieces knocked out
// in it, that no piece is reported out twice and that no round is decided twice.
//
//   trace_coins TRACE CONTENT_DIR
//
// Prints one line per fault and a summary line. Exit status 0 when the trace is clean,
// 1 when it has a fault, 2 when the trace or the tables cannot be read.

#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/ContentDir.h"
#include "engine/content/ContentError.h"
#include "pieces/PieceContent.h"
#include "pieces/PieceTables.h"

namespace {

using Json = nlohmann::json;

struct Knockout {
    int piece;
    int level;
    int coins;
};

struct Round {
    int number = 0;
    std::vector<Knockout> computerOuts;  // before the round was decided
    int decisions = 0;                   // "coins" events
    int64_t decidedFrame = -1;
};

struct Check {
    int rounds = 0;
    int decided = 0;
    int faults = 0;
    long coins = 0;
};

std::string Worth(const std::vector<Knockout>& outs) {
    std::string s;
    for (const Knockout& k : outs) {
        if (!s.empty()) s += ", ";
        s += "piece " + std::to_string(k.piece) + " level " + std::to_string(k.level) + ": " +
             std::to_string(k.coins);
    }
    return s.empty() ? "none" : s;
}

// The value of a field the trace always writes; throws with its name otherwise.
template <class T>
T Field(const Json& e, const char* name) {
    if (!e.contains(name)) throw std::runtime_error(std::string("no \"") + name + "\" field");
    return e.at(name).get<T>();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: trace_coins TRACE CONTENT_DIR\n");
        return 2;
    }
    const std::string path = argv[1];
    try {
        pf::ContentDir content(argv[2]);
        pf::LoadPieceTables(content);
    } catch (const pf::ContentError& e) {
        std::fprintf(stderr, "trace_coins: %s\n", e.what());
        return 2;
    }
    const std::vector<int>& killCoins = pf::PieceTables::Get().killCoins;

    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "trace_coins: %s: cannot be opened\n", path.c_str());
        return 2;
    }
    Check check;
    Round round;
    std::map<int, int64_t> outFrame;  // piece -> frame of its first "out"
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        try {
            const Json e = Json::parse(line);
            const std::string ev = Field<std::string>(e, "ev");
            const int64_t frame = Field<int64_t>(e, "frame");
            if (ev == "start") {
                round = Round{++check.rounds};
            } else if (ev == "out") {
                const int piece = Field<int>(e, "piece");
                if (auto [it, first] = outFrame.emplace(piece, frame); !first) {
                    std::printf("round %d: piece %d out twice, frames %lld and %lld\n", round.number, piece,
                                static_cast<long long>(it->second), static_cast<long long>(frame));
                    ++check.faults;
                } else if (Field<std::string>(e, "team") == "ai" && round.decisions == 0) {
                    const int level = Field<int>(e, "level");
                    round.computerOuts.push_back({piece, level, pf::PieceTables::At(killCoins, level)});
                }
            } else if (ev == "coins") {
                const int coins = Field<int>(e, "coins");
                if (++round.decisions > 1) {
                    std::printf("round %d: decided again at frame %lld (first at frame %lld)\n", round.number,
                                static_cast<long long>(frame), static_cast<long long>(round.decidedFrame));
                    ++check.faults;
                    continue;
                }
                round.decidedFrame = frame;
                ++check.decided;
                check.coins += coins;
                int worth = 0;
                for (const Knockout& k : round.computerOuts) worth += k.coins;
                if (coins != worth) {
                    std::printf("round %d (frame %lld): coins %d, knock-outs worth %d (%s)\n", round.number,
                                static_cast<long long>(frame), coins, worth,
                                Worth(round.computerOuts).c_str());
                    ++check.faults;
                }
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "trace_coins: %s:%d: %s\n", path.c_str(), n, e.what());
            return 2;
        }
    }
    if (in.bad()) {
        std::fprintf(stderr, "trace_coins: %s: read failed\n", path.c_str());
        return 2;
    }
    std::printf("%d rounds, %d decided, %ld coins, %d faults\n", check.rounds, check.decided, check.coins,
                check.faults);
    return check.faults == 0 ? 0 : 1;
}
