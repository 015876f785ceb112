// Whole levels in one process with the screen bot taking every second chance a granted
// video pays for: half the levels under the loss-offer variant that records the shots
// (move-backs), half under the one that only revives.
//   rewind_soak LEVELS SEED [TRACE]
// TRACE, when given, receives every event of the run, one JSON object a line, for
// looking into a failure.
// Checks, the first failure printed and exit status 1:
//   - every level ends (none stuck, no frame budget overrun) and nothing crashes;
//   - every change of the balance is a pay of the trace, and the balance at the end is
//     the one those account for, so nothing of an undone shot was paid;
//   - the coins after each move-back are the coins of the snapshot before the undone
//     shot, and each move-back or revive is followed by the rebuilt round's start;
//   - at most one second chance per round of a level;
//   - the board bot buys and merges at home before each level, and the saved board after
//     each level is the board before it plus the level's buys, moves and merges: cell by
//     cell where the next home visit reads it back, level by level at each level's end,
//     so no second chance loses, duplicates or keeps a board pawn it should not.

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "app/LevelRunner.h"
#include "economy/DataHandler.h"
#include "economy/GameTrace.h"
#include "economy/SaveKeys.h"
#include "engine/content/ContentDir.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "match/Globals.h"
#include "match/MatchEvents.h"
#include "services/AdsService.h"

using nlohmann::json;
using namespace pf;

namespace {

class GrantingAds : public AdsService {
  public:
    bool IsRewardedVideoAvailable() const override { return true; }
    void ShowRewardedVideo(const std::string& placement, std::function<void()> granted) override {
        ++asked[placement];
        if (granted) granted();
    }
    void ShowInterstitial(const std::string&) override {}
    std::map<std::string, int> asked;
};

int Fail(const std::string& why) {
    std::fprintf(stderr, "rewind_soak: %s\n", why.c_str());
    return 1;
}

// cell -> level, as the home visits report the board
using Board = std::map<int, int>;

Board BoardOf(const json& list) {
    Board b;
    for (const json& p : list) b[p["cell"].get<int>()] = p["level"].get<int>();
    return b;
}

// The levels of the pawns on a board, lowest first.
std::vector<int> LevelsOf(const Board& b) {
    std::vector<int> out;
    for (const auto& [cell, level] : b) out.push_back(level);
    std::sort(out.begin(), out.end());
    return out;
}

// The levels of the saved board's records, lowest first; an unreadable text gives none.
std::vector<int> SavedLevels() {
    std::vector<int> out;
    const json saved = json::parse(save::PawnsPositions.Get(), nullptr, false);
    if (saved.is_array())
        for (const json& r : saved)
            if (r.is_object() && r.contains("CurrentSkill")) out.push_back(r["CurrentSkill"].get<int>());
    std::sort(out.begin(), out.end());
    return out;
}

struct Tally {
    long long balance = -1;
    int movebacks = 0, revives = 0, snapshotCoins = -1, levelEnds = 0;
    int buys = 0, merges = 0;
    bool haveBoard = false;
    Board board;  // the saved board as the home visits and the level's changes make it
    bool awaitStart = false, awaitSnapshot = false;
    int expectCoins = 0;
    std::map<int, int> chancesInRound;  // round index -> second chances, this level
    std::string error;
};

void Check(Tally& t, const json& e) {
    if (!t.error.empty()) return;
    const std::string ev = e.value("ev", "");
    if (ev == "pay") {
        if (t.balance >= 0) {
            t.balance += e["amount"].get<long long>();
            if (e["balance"] != t.balance) t.error = "a pay leaves another balance: " + e.dump();
        }
        t.balance = e["balance"].get<long long>();
    } else if (ev == "home") {
        const Board read = BoardOf(e["board"]);
        if (t.haveBoard && read != t.board)
            t.error = "a home visit reads another board than the last level left: " + e.dump();
        t.board = read;
        t.haveBoard = true;
    } else if (ev == "buy") {
        ++t.buys;
        if (t.balance >= 0) {
            t.balance -= e["price"].get<long long>();
            if (e["balance"] != t.balance) t.error = "a buy leaves another balance: " + e.dump();
        }
        t.balance = e["balance"].get<long long>();
        if (e["what"] == "pawn") {
            const int cell = e["cell"].get<int>();
            if (t.board.count(cell)) t.error = "a pawn bought onto a taken cell: " + e.dump();
            t.board[cell] = 1;
        }
    } else if (ev == "move") {
        const int from = e["from"], to = e["to"];
        if (!t.board.count(from) || t.board.count(to))
            t.error = "a move that does not fit the board: " + e.dump();
        t.board[to] = t.board[from];
        t.board.erase(from);
    } else if (ev == "merge") {
        ++t.merges;
        const int from = e["from"], to = e["to"];
        if (!t.board.count(from) || !t.board.count(to) || t.board[from] != t.board[to] ||
            t.board[to] + 1 != e["level"])
            t.error = "a merge that does not fit the board: " + e.dump();
        t.board.erase(from);
        t.board[to] = e["level"];
    } else if (ev == "shop") {
        if (e.contains("balance")) t.balance = e["balance"].get<long long>();
    } else if (ev == "snapshot") {
        if (t.awaitSnapshot && e["coins"] != t.expectCoins)
            t.error = "coins after a move-back differ from the undone shot's: " + e.dump() + " want " +
                      std::to_string(t.expectCoins);
        t.awaitSnapshot = false;
        t.snapshotCoins = e["coins"].get<int>();
    } else if (ev == "moveback" || ev == "revive") {
        const int round = e["round"].get<int>();
        if (++t.chancesInRound[round] > 1)
            t.error = "a second chance twice in round " + std::to_string(round);
        if (t.awaitStart) t.error = "a second chance before the last one's round started";
        t.awaitStart = true;
        if (ev == "moveback") {
            ++t.movebacks;
            t.awaitSnapshot = true;
            t.expectCoins = t.snapshotCoins;
        } else {
            ++t.revives;
        }
    } else if (ev == "start") {
        t.awaitStart = false;
    } else if (ev == "reload") {
        t.chancesInRound.clear();
    } else if (ev == "levelend") {
        ++t.levelEnds;
        t.chancesInRound.clear();
        if (t.awaitStart) t.error = "the level ended before a second chance's round started";
        if (t.balance >= 0 && e["balance"] != t.balance)
            t.error = "a level ends on an unaccounted balance: " + e.dump();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: rewind_soak LEVELS SEED [TRACE]\n");
        return 2;
    }
    const int levels = std::atoi(argv[1]);
    const int seed = std::atoi(argv[2]);
    if (levels < 1 || seed < 0) return Fail("LEVELS must be at least 1 and SEED not negative");
    char tmpl[] = "/tmp/pawnfall-rewind-soak-XXXXXX";
    if (!mkdtemp(tmpl)) return Fail("no work folder");
    const std::filesystem::path dir = tmpl;
    if (!PlayerPrefs::Open(dir)) return Fail("prefs folder " + dir.string() + " cannot be opened");

    GrantingAds ads;
    AdsService::Install(&ads);
    Tally tally;
    std::ofstream trace;
    if (argc == 4) {
        trace.open(argv[3]);
        if (!trace) return Fail(std::string("trace file ") + argv[3] + " cannot be written");
    }
    auto sink = [&](const json& e) {
        if (trace.is_open()) trace << e.dump() << '\n';
        Check(tally, e);
    };
    MatchEvents::SetSink(sink);
    GameTrace::SetSink(sink);
    ContentDir data(PAWNFALL_CONTENT_DIR);
    const GameContent content = GameContent::Load(data);
    Time::Reset();
    ResetGlobals();
    Random::InitState(uint32_t(seed));
    save::CurrentLevel.Set(3);
    // Past both tutorials: the soak is about the rounds.
    save::TComplete.Set(1);
    save::isHomeTuteOne.Set(2);
    save::isHomeTuteOnemerge.Set(4);

    int result = 0;
    int played = 0;
    for (int phase = 0; phase < 2 && result == 0; ++phase) {
        const int count = phase == 0 ? levels - levels / 2 : levels / 2;
        if (count == 0) continue;
        save::PopupType.Set(phase == 0 ? 0 : 2);
        auto scene = std::make_unique<Scene>();
        LevelRunnerOptions o;
        o.levels = count;
        o.homeBot = true;     // buys and merges before each level
        o.takeOffers = true;  // the screen bot takes the second chances offered
        // Five islands with a second chance on each run past 15 game minutes (the longest
        // of a thousand took 14), so only a level still going after 30 is held up.
        o.levelTimeout = 1800;
        auto runner = std::make_unique<LevelRunner>(*scene, content, o);
        runner->Begin();
        int seen = 0;
        const long long budget = (long long)count * 60 * 900;
        for (long long f = 0; !runner->done() && result == 0; ++f) {
            if (f > budget) result = Fail("frame budget spent: a level hangs");
            runner->BeforeFrame();
            scene->Frame(1.f / 60.f);
            runner->AfterFrame();
            if (!tally.error.empty()) result = Fail(tally.error);
            if (runner->levels != seen) {
                seen = runner->levels;
                if (SavedLevels() != LevelsOf(tally.board))
                    result = Fail(
                        "the saved board after level " + std::to_string(played + seen) +
                        " is not the one before it with the level's changes: " + save::PawnsPositions.Get());
            }
        }
        if (result == 0 && runner->stuck > 0) result = Fail(std::to_string(runner->stuck) + " levels stuck");
        played += runner->levels;
        runner.reset();
        scene.reset();
    }
    if (result == 0 && tally.balance >= 0 && save::DiamondValue.Get() != tally.balance)
        result = Fail("the run ends on an unaccounted balance");
    if (result == 0 && levels >= 20 && (tally.movebacks == 0 || tally.revives == 0))
        result = Fail("no move-back or no revive was taken: the soak tests nothing");
    if (result == 0 && levels >= 20 && (tally.buys == 0 || tally.merges == 0))
        result = Fail("the board bot bought or merged nothing: the saved board is not put to the test");
    std::printf("%d levels, %d move-backs, %d revives, %d buys, %d merges, balance %lld, level %d\n", played,
                tally.movebacks, tally.revives, tally.buys, tally.merges, tally.balance,
                save::CurrentLevel.Get());
    MatchEvents::SetSink(nullptr);
    GameTrace::SetSink(nullptr);
    AdsService::Install(nullptr);
    PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
    return result;
}
