// pawnfall_balance: the jobs of the balance report (tools/balance.sh runs them in
// parallel) and the report itself.
//
//   rounds   MODEL RANK COUNT SEED OUT         single rounds as the direct match entry plays them
//   campaign MODEL SEED LAST ARMIES WORK       levels 1 to LAST from a fresh save, as a player
//                                              goes through them; the saved progress on entering
//                                              each level is kept in ARMIES
//   levels   MODEL LEVEL COUNT SEED ARMIES WORK OUT [--first N]
//                                              COUNT plays of one level from play N on, each
//                                              from one of the saved progresses kept for it,
//                                              in turn; play N's seed depends on SEED and N only
//   report   RESULTS OUTDIR [--before RESULTS] the Markdown table, the chart's data and script
//
// Every job writes one JSON object per round or level to OUT. Content comes from
// --content (default: the data/ built with the program); bad content exits 2.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BalanceReport.h"
#include "RoundTally.h"
#include "app/Bot.h"
#include "app/GameScene.h"
#include "app/LevelRunner.h"
#include "app/MatchRunner.h"
#include "economy/GameTrace.h"
#include "economy/SaveKeys.h"
#include "engine/content/ContentDir.h"
#include "engine/content/ContentError.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "match/Globals.h"
#include "match/MatchEvents.h"
#include "pieces/PlayerController.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace pf;
using pf::balance::Fail;
using pf::balance::RoundStats;
using pf::balance::RoundTally;

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kSeedBlock = 250;

// What a fresh start of the program does before it plays.
void FreshRun(uint64_t seed) {
    Random::InitState(seed);
    Time::Reset();
    ResetGlobals();
    PlayerController::nextPieceId = 1;
}

json RoundJson(const RoundStats& r) {
    return {{"decided", r.decided},
            {"won", r.won},
            {"seconds", r.seconds},
            {"shots", r.shots},
            {"ai_shots", r.aiShots},
            {"king_shots", r.kingShots},
            {"king_self_outs", r.kingSelfOuts},
            {"ai_shots_while_pawns", r.aiShotsWhilePawns},
            {"king_shots_while_pawns", r.kingShotsWhilePawns}};
}

// The event stream feeds the tally while a job plays.
struct Listening {
    RoundTally tally;
    Listening() {
        MatchEvents::SetSink([this](const json& e) { tally.OnEvent(e); });
    }
    ~Listening() { MatchEvents::SetSink(nullptr); }
};

class Output {
  public:
    explicit Output(const std::string& path) : out_(path, std::ios::trunc), path_(path) {}
    bool ok() const { return bool(out_); }
    void Write(const json& j) { out_ << j.dump() << '\n'; }
    // False, with a line on stderr, when anything failed to reach the file.
    bool Close() {
        out_.close();
        if (!out_) std::fprintf(stderr, "pawnfall_balance: cannot write %s\n", path_.c_str());
        return bool(out_);
    }

  private:
    std::ofstream out_;
    std::string path_;
};

int RunRounds(const GameContent& content, const PlayerModel& model, int rank, int count, uint64_t seed,
              const std::string& outPath) {
    Output out(outPath);
    if (!out.ok()) return Fail("cannot write " + outPath);
    char tmpl[] = "/tmp/pawnfall-balance-XXXXXX";
    if (!mkdtemp(tmpl)) return Fail("cannot make a scratch folder");
    const fs::path work = tmpl;
    PlayerPrefs::Open(work);
    FreshRun(seed);
    {
        Listening listen;
        Scene scene;
        MatchScene match = BuildMatchScene(scene, content);
        RunnerOptions ro;
        ro.rank = rank;
        ro.matches = count;
        MatchRunner runner(match, ro);
        Bot bot(match, BotKind::Aim, model);
        runner.Begin();
        while (!runner.done()) {
            bot.BeforeFrame();
            scene.Frame(kFrame);
            runner.AfterFrame();
        }
        listen.tally.CloseOpenRound(Time::time);
        for (const RoundStats& r : listen.tally.rounds) {
            json j = RoundJson(r);
            j.update({{"kind", "round"}, {"model", model.name}, {"rank", rank}});
            out.Write(j);
        }
    }
    PlayerPrefs::Close();
    std::error_code ec;
    fs::remove_all(work, ec);
    return out.Close() ? 0 : 1;
}

struct LevelPlay {
    bool won = false;
    bool stuck = false;
    double seconds = 0;
    std::vector<RoundStats> rounds;
};

// One level from the saved progress, as one start of the program plays it.
LevelPlay PlayLevel(const GameContent& content, const PlayerModel& model) {
    LevelPlay play;
    Listening listen;
    Scene scene;
    LevelRunnerOptions lo;
    lo.levels = 1;
    lo.bot = BotKind::Aim;
    lo.model = model;
    // Five rounds of at most three minutes each: a play that takes longer has hung, and
    // is counted as stuck (and lost) rather than left to burn the run's time.
    lo.levelTimeout = 1200;
    LevelRunner runner(scene, content, lo);
    runner.Begin();
    while (!runner.done()) {
        runner.BeforeFrame();
        scene.Frame(kFrame);
        runner.AfterFrame();
    }
    listen.tally.CloseOpenRound(Time::time);
    play.won = runner.levelsWon == 1;
    play.stuck = runner.stuck > 0;
    play.seconds = Time::time;
    play.rounds = listen.tally.rounds;
    return play;
}

// The saved progress is one SQLite file and, between checkpoints, its write-ahead log.
void CopyStore(const fs::path& fromDb, const fs::path& toDb) {
    fs::copy_file(fromDb, toDb, fs::copy_options::overwrite_existing);
    const fs::path fromWal = fromDb.string() + "-wal", toWal = toDb.string() + "-wal";
    std::error_code ec;
    if (fs::exists(fromWal))
        fs::copy_file(fromWal, toWal, fs::copy_options::overwrite_existing);
    else
        fs::remove(toWal, ec);
    fs::remove(toDb.string() + "-shm", ec);
}

fs::path ArmyFile(const fs::path& armies, const std::string& model, int level, uint64_t seed) {
    return armies / (model + "-L" + std::to_string(level) + "-s" + std::to_string(seed) + ".db");
}

int RunCampaign(const GameContent& content, const PlayerModel& model, uint64_t seed, int last,
                const fs::path& armies, const fs::path& work) {
    std::error_code ec;
    fs::remove_all(work, ec);
    fs::create_directories(work);
    fs::create_directories(armies);
    if (!PlayerPrefs::Open(work)) return Fail("cannot open saved settings in " + work.string());
    // A level the model cannot get past ends the campaign after this many tries in all.
    const int maxPlays = last * 12;
    int kept = 0;
    for (int play = 0; play < maxPlays; ++play) {
        const int level = save::CurrentLevel.Get();
        if (level > last) break;
        const fs::path army = ArmyFile(armies, std::string(model.name), level, seed);
        if (!fs::exists(army)) {
            PlayerPrefs::Close();
            CopyStore(work / "prefs.db", army);
            ++kept;
            PlayerPrefs::Open(work);
        }
        FreshRun(seed * 100003 + uint64_t(play));
        PlayLevel(content, model);
    }
    const int reached = save::CurrentLevel.Get();
    PlayerPrefs::Close();
    std::printf("campaign %s seed %llu: level %d reached, %d armies kept\n", std::string(model.name).c_str(),
                (unsigned long long)seed, reached, kept);
    return 0;
}

int RunLevels(const GameContent& content, const PlayerModel& model, int level, int count, uint64_t seed,
              int first, const fs::path& armies, const fs::path& work, const std::string& outPath) {
    std::vector<fs::path> starts;
    const std::string prefix = std::string(model.name) + "-L" + std::to_string(level) + "-s";
    if (fs::is_directory(armies))
        for (const auto& entry : fs::directory_iterator(armies)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0 && entry.path().extension() == ".db")
                starts.push_back(entry.path());
        }
    std::sort(starts.begin(), starts.end());
    Output out(outPath);
    if (!out.ok()) return Fail("cannot write " + outPath);
    // No campaign of this model reached the level: nothing to play, and the report says so.
    if (starts.empty()) return out.Close() ? 0 : 1;
    std::error_code ec;
    fs::remove_all(work, ec);
    fs::create_directories(work);
    for (int n = 0; n < count; ++n) {
        // Plays are seeded in blocks of kSeedBlock from the level's seed, so that a play does
        // not change with the way the plays are split into jobs.
        const int play = first + n, i = play % kSeedBlock;
        CopyStore(starts[size_t(i) % starts.size()], work / "prefs.db");
        if (!PlayerPrefs::Open(work)) return Fail("cannot open saved settings in " + work.string());
        FreshRun((seed + uint64_t(play / kSeedBlock)) * 100003 + uint64_t(i));
        const LevelPlay p = PlayLevel(content, model);
        PlayerPrefs::Close();
        json rounds = json::array();
        for (const RoundStats& r : p.rounds) rounds.push_back(RoundJson(r));
        out.Write({{"kind", "level"},
                   {"model", model.name},
                   {"level", level},
                   {"won", p.won},
                   {"stuck", p.stuck},
                   {"seconds", p.seconds},
                   {"rounds", rounds}});
    }
    fs::remove_all(work, ec);
    return out.Close() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"The balance report's jobs and the report"};
    app.require_subcommand(1);
    std::string contentDir = PAWNFALL_CONTENT_DIR;
    app.add_option("--content", contentDir, "Folder of the authored tables")->type_name("DIR");
    std::string modelName, out, armies, work, results, outDir, before;
    int rank = 0, count = 1, level = 1, last = 30, first = 0;
    uint64_t seed = 1;

    CLI::App* rounds = app.add_subcommand("rounds", "Single rounds of the direct match entry");
    rounds->add_option("model", modelName)->required();
    rounds->add_option("rank", rank)->required()->check(CLI::Range(0, 500));
    rounds->add_option("count", count)->required()->check(CLI::Range(1, 1000000));
    rounds->add_option("seed", seed)->required();
    rounds->add_option("out", out)->required();

    CLI::App* campaign = app.add_subcommand("campaign", "Levels 1 to LAST from a fresh save");
    campaign->add_option("model", modelName)->required();
    campaign->add_option("seed", seed)->required();
    campaign->add_option("last", last)->required()->check(CLI::Range(1, 500));
    campaign->add_option("armies", armies)->required();
    campaign->add_option("work", work)->required();

    CLI::App* levels = app.add_subcommand("levels", "Plays of one level from the kept progresses");
    levels->add_option("model", modelName)->required();
    levels->add_option("level", level)->required()->check(CLI::Range(1, 500));
    levels->add_option("count", count)->required()->check(CLI::Range(1, 1000000));
    levels->add_option("seed", seed)->required();
    levels->add_option("armies", armies)->required();
    levels->add_option("work", work)->required();
    levels->add_option("out", out)->required();
    levels
        ->add_option("--first", first, "Number of the first play: plays FIRST to FIRST+COUNT-1 of the level")
        ->check(CLI::Range(0, 1000000));

    CLI::App* report = app.add_subcommand("report", "The Markdown table and the chart's data");
    report->add_option("results", results)->required();
    report->add_option("outdir", outDir)->required();
    report->add_option("--before", before, "Results of the same run on other tables, shown beside");

    CLI11_PARSE(app, argc, argv);

    if (*report) return balance::WriteReport(results, before, outDir);

    const std::optional<PlayerModel> model = PlayerModel::Named(modelName);
    if (!model) return balance::Fail("no player model named " + modelName + " (novice, average, expert)");
    ContentDir dir(contentDir);
    GameContent content;
    try {
        content = GameContent::Load(dir);
    } catch (const ContentError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    // The jobs write their own records; the game's log stays quiet.
    Log::SetStderrLevel(LogLevel::Error);
    if (*rounds) return RunRounds(content, *model, rank, count, seed, out);
    if (*campaign) return RunCampaign(content, *model, seed, last, armies, work);
    return RunLevels(content, *model, level, count, seed, first, armies, work, out);
}
