// pawnfall: the program entry. Reads the command line and the authored content,
// opens the saved settings, builds the scene and runs the frame loop.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/AdsSetup.h"
#include "app/Bot.h"
#include "app/EventTraceFile.h"
#include "app/GameScene.h"
#include "app/HeadlessDemo.h"
#include "app/HomeBot.h"
#include "app/HomeScene.h"
#include "app/LevelRunner.h"
#include "app/MatchRunner.h"
#include "app/Options.h"
#include "app/RunSummary.h"
#include "app/StartupMarks.h"
#include "economy/DataHandler.h"
#include "economy/GameTrace.h"
#include "economy/SaveKeys.h"
#include "engine/content/ContentDir.h"
#include "engine/content/ContentError.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "home/GridManager.h"
#include "levels/ArenaTables.h"
#include "match/Globals.h"
#include "match/MatchEvents.h"
#include "ui/Icons.h"
#include "ui/SoundManager.h"

#ifdef PAWNFALL_WINDOWED
#include "app/WindowOpening.h"
#include "app/WindowedRuns.h"
#endif

namespace fs = std::filesystem;
using namespace pf;

namespace {

// Headless runs that were not given a data folder keep their saved settings in a
// scratch folder, so bots and benchmarks never touch a player's progress.
struct ScratchDir {
    fs::path path;
    ~ScratchDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

fs::path MakeScratchDir() {
    std::string tmpl = (fs::temp_directory_path() / "pawnfall-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return {};
    return tmpl;
}

}  // namespace

int main(int argc, char** argv) {
    startup::Begin();
#ifdef PAWNFALL_WINDOWED
    const auto processStart = startup::began();
#endif
    Options o;
    if (auto status = ParseOptions(argc, argv, o)) return *status;
    if (auto model = PlayerModel::Named(o.botModel)) PlayerModel::Choose(*model);
    // The screens' icons join the text's atlas, which starts baking with the window.
    icons::Register();
#ifdef PAWNFALL_WINDOWED
    // The window system and the GL driver start while the content and the settings are read.
    std::unique_ptr<WindowOpening> opening;
    if (!o.headless) opening = std::make_unique<WindowOpening>(o);
#endif
    startup::Mark("options");

    // Content first: a bad table stops the program before anything saved is opened.
    ContentDir content(o.contentDir.empty() ? DefaultContentDir(argv[0]) : o.contentDir);
    GameContent tables;
    try {
        tables = GameContent::Load(content);
    } catch (const ContentError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    if (auto status = ReadContentOptions(o, int(ArenaTables::Get().LevelPrefab.size()),
                                         content.DisplayName("arena.json")))
        return *status;
    startup::Mark("content");

    ScratchDir scratch;
    fs::path dataDir = o.dataDir;
    if (dataDir.empty()) {
        // The direct match entry overwrites the arena choice; keep it off the player's settings.
        if (o.headless || o.match) {
            scratch.path = MakeScratchDir();
            dataDir = scratch.path;
        } else {
            dataDir = PlayerPrefs::DefaultDirectory();
        }
    }
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    Log::OpenFile((dataDir / "pawnfall.log").string());
    if (!PlayerPrefs::Open(dataDir)) {
        // One copy of the game writes a data folder at a time; a second one stops before it plays.
        if (std::string held = PlayerPrefs::HeldElsewhere(); !held.empty()) {
            std::fprintf(stderr, "pawnfall: %s; quit it or pass another --data-dir\n", held.c_str());
            return 1;
        }
        Log::Warning(Str("saved settings unavailable in ", dataDir.string()));
    }

    startup::Mark("prefs");
    const uint64_t seed =
        o.seed ? *o.seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::InitState(seed);
    Time::Reset();
    ResetGlobals();

#ifndef PAWNFALL_WINDOWED
    if (!o.headless && o.home) {
        Log::Warning("no window in this build: opening the home headless");
        o.headless = true;
    } else if (!o.headless) {
        // Built without the renderer: the game plays itself headless.
        Log::Warning("no window in this build yet: running the headless match with the aim bot");
        o.headless = o.match = true;
        if (o.bot.empty()) o.bot = "aim";
        if (o.matches == 1) o.matches = 3;
    }
#endif

    AdsSetup ads;
    if (auto status = ads.Prepare(o, dataDir, tables, seed)) {
        PlayerPrefs::Close();
        return *status;
    }

    std::unique_ptr<EventTraceFile> trace;
    if (!o.eventsFile.empty()) {
        // A window is played in real time, often by a script that reads the trace as it goes.
        trace = std::make_unique<EventTraceFile>(o.eventsFile, !o.headless);
        if (!trace->ok()) {
            std::fprintf(stderr, "%s\n", trace->error().c_str());
            return 1;
        }
        MatchEvents::SetSink([t = trace.get()](const nlohmann::json& e) { t->Write(e); });
        GameTrace::SetSink([t = trace.get()](const nlohmann::json& e) { t->Write(e); });
    }
    // The run's status once the trace is closed: a trace that could not be written
    // fails a run that went well otherwise.
    auto finish = [&trace](int status) {
        MatchEvents::SetSink(nullptr);
        GameTrace::SetSink(nullptr);
        if (trace && !trace->Close()) {
            std::fprintf(stderr, "%s\n", trace->error().c_str());
            if (status == 0) status = 1;
        }
        return status;
    };

    const auto wallStart = std::chrono::steady_clock::now();
    nlohmann::json summary;
#ifdef PAWNFALL_WINDOWED
    if (!o.headless) {
        const WindowedRun run{o, tables, seed, processStart, opening.get(), &ads};
        const int status = finish(o.match  ? RunWindowedMatch(run, summary)
                                  : o.home ? RunWindowedHome(run, summary)
                                           : RunWindowedGame(run, summary));
        PlayerPrefs::Close();
        if (!summary.is_null()) std::printf("%s\n", summary.dump().c_str());
        return status;
    }
#endif
    {
        Scene scene;
        // Headless: no device, but the trace names the sounds that would play.
        if (trace) SoundManager::Attach(scene, nullptr);
        std::unique_ptr<MatchRunner> runner;
        std::unique_ptr<Bot> bot;
        MatchScene match;
        // The home is the game scene; a visit builds it through the scene manager as play does.
        SceneManager scenes(scene);
        std::unique_ptr<HomeScene> home;
        std::unique_ptr<LevelRunner> levels;
        // A home visit with the bot goes on into its level, as pressing play does.
        if (o.levels > 0 || (o.home && !o.bot.empty())) {
            ads.Start(scene);
            LevelRunnerOptions lo;
            lo.levels = std::max(o.levels, 1);
            lo.bot = o.bot == "random" ? BotKind::Random : BotKind::Aim;
            lo.solver = ParsePhysicsSolver(o.physicsSolver);
            lo.rank = o.rank;
            lo.takeOffers = !o.ads.empty();
            lo.shopVisits = true;
            levels = std::make_unique<LevelRunner>(scene, tables, lo);
            levels->Begin();
        } else if (o.home) {
            scenes.Register(kGameSceneIndex, [&](Scene& s, const std::function<void(float)>&) {
                home = std::make_unique<HomeScene>(BuildHomeScene(s, tables));
            });
            scenes.LoadScene(kGameSceneIndex);
            scenes.Update();
        } else if (o.match) {
            match = BuildMatchScene(scene, tables, ParsePhysicsSolver(o.physicsSolver));
            RunnerOptions ro;
            ro.layout = o.layout;
            ro.rank = o.rank;
            ro.matches = o.matches;
            ro.mapSize = o.mapSize;
            runner = std::make_unique<MatchRunner>(match, ro);
            bot = std::make_unique<Bot>(match, o.bot == "aim"      ? BotKind::Aim
                                               : o.bot == "random" ? BotKind::Random
                                                                   : BotKind::None);
            runner->Begin();
        } else {
            BuildDemoScene(scene);
        }
        const int64_t limit = o.frames > 0 ? o.frames : (o.match || levels ? -1 : 600);
        int64_t frames = 0;
        while (limit < 0 || frames < limit) {
            if (bot) bot->BeforeFrame();
            if (levels) levels->BeforeFrame();
            scene.Frame(o.frameTime);
            ++frames;
            scenes.Update();
            if (levels) {
                levels->AfterFrame();
                if (levels->done()) break;
            }
            if (runner) {
                runner->AfterFrame();
                if (runner->done()) break;
            }
        }
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        summary = {{"frames", frames}, {"game_seconds", Time::time}, {"wall_seconds", wall}, {"seed", seed}};
        if (runner)
            summary.update({{"rounds", runner->rounds},
                            {"player_wins", runner->playerWins},
                            {"computer_wins", runner->computerWins},
                            {"undecided", runner->undecided},
                            {"shots", bot ? bot->shots() : 0}});
        if (levels && o.home) {
            // The visit's summary: the home as the level left it, and the level's result.
            const LevelRunner::LevelResult& r = levels->last;
            summary.update(HomeSummary(levels->current()->home));
            summary.update({{"actions", r.homeActions},
                            {"done", r.visited},
                            {"level_result", {{"won", r.won}, {"rounds", r.rounds}, {"coins", r.coins}}}});
        } else if (levels)
            summary.update({{"levels", levels->levels},
                            {"levels_won", levels->levelsWon},
                            {"level_reached", std::clamp(save::CurrentLevel.Get(), 1, 500)},
                            {"balance", DataHandler::DiamondValue()},
                            {"reloads", levels->reloads},
                            {"tutorials", levels->tutorials},
                            {"bonus_courses", levels->bonusCourses},
                            {"stuck", levels->stuck},
                            {"shots", levels->shots()}});
        if (home) {
            summary.update(HomeSummary(*home));
        }
    }
    const int status = finish(0);
    PlayerPrefs::Close();
    std::printf("%s\n", summary.dump().c_str());
    return status;
}
