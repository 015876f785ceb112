// pawnfall: the program entry. Reads the command line and the authored content,
// opens the saved settings, builds the scene and runs the frame loop.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/Bot.h"
#include "app/EventTraceFile.h"
#include "app/GameScene.h"
#include "app/HeadlessDemo.h"
#include "app/HomeBot.h"
#include "app/HomeScene.h"
#include "app/LevelRunner.h"
#include "app/MatchRunner.h"
#include "app/Options.h"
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
#include "levels/ArenaTables.h"
#include "home/GridManager.h"
#include "match/Globals.h"
#include "match/MatchEvents.h"
#include "ui/SoundManager.h"

#ifdef PAWNFALL_WINDOWED
#include <sys/resource.h>

#include <limits>
#include <optional>

#include "engine/input/PointerInput.h"
#include "engine/render/Font.h"
#include "engine/render/RenderError.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "ui/MatchHud.h"
#include "view/HoldDrag.h"
#include "view/HomeHoldDrag.h"
#include "view/HomeView.h"
#include "view/MatchView.h"
#include "view/PieceScreenReport.h"
#include "view/ShotCue.h"
#include "view/WindowAudio.h"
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

// What a home visit leaves behind, for the summary line.
nlohmann::json HomeSummary(const HomeScene& home) {
    nlohmann::json board = nlohmann::json::array();
    for (const GridManager::BoardCell& b : home.grid->Board()) board.push_back({{"cell", b.cell}, {"level", b.level}});
    return {{"balance", DataHandler::DiamondValue()},
            {"level", home.grid->currentLevel()},
            {"cells", home.data->UnlockGridCount()},
            {"board", board}};
}

#ifdef PAWNFALL_WINDOWED
using Clock = std::chrono::steady_clock;

double PeakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The game in its window: the same scene, rounds and bot as the headless match,
// drawn, with the mouse or touch fed into the pointer input. Returns the exit status.
int RunWindowed(const Options& o, const GameContent& tables, uint64_t seed, Clock::time_point processStart,
                nlohmann::json& summary) {
    // The font bakes while the window and the GL driver start up.
    Renderer::PrepareFont();
    WindowSettings ws;
    ws.title = "Pawnfall";
    ws.uncapped = o.uncapped;
    ws.quality = o.lowQuality ? RenderQuality::Low : RenderQuality::Normal;
    // A CPU rasterizer draws without multisampling (see Window.h); pictures keep their
    // smooth edges.
    ws.multisampleOnSoftware = !o.screenshot.empty();
    std::unique_ptr<Window> window;
    try {
        window = std::make_unique<Window>(ws);
    } catch (const RenderError& e) {
        std::fprintf(stderr, "pawnfall: cannot open the window: %s (--headless runs without one)\n",
                     e.what());
        return 1;
    }
    std::optional<ShotCue> cue;
    if (!o.shotWhen.empty()) cue.emplace(*ShotCue::Parse(o.shotWhen));
    bool shotTaken = false, shotFailed = false;

    int64_t frames = 0;
    double firstFrameMs = -1;
    Clock::time_point loopStart;
    uint64_t presentsAtLoopStart = 0;
    {
        Scene scene;
        WindowAudio audio(scene);
        MatchScene match = BuildMatchScene(scene, tables, ParsePhysicsSolver(o.physicsSolver));
        Renderer* renderer = nullptr;
        try {
            renderer = &scene.AddSystem<Renderer>(scene, *window);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "pawnfall: cannot draw: %s\n", e.what());
            return 1;
        }
        PointerInput* input = match.input;
        window->AddEventListener([input](const SDL_Event& e) { input->FeedSdlEvent(e); });
        // The HUD shows the turn and the round's result; the view draws the rest.
        MatchViewOptions viewOptions;
        viewOptions.resultText = false;
        MatchView::Install(scene, *renderer, viewOptions);
        MatchHud::Create(scene);

        RunnerOptions ro;
        ro.layout = o.layout;
        ro.rank = o.rank;
        // The direct match entry plays its rounds; plain play goes on until the window closes.
        ro.matches = o.match ? o.matches : std::numeric_limits<int>::max();
        ro.mapSize = o.mapSize;
        MatchRunner runner(match, ro);
        Bot bot(match, o.bot == "aim" ? BotKind::Aim : o.bot == "random" ? BotKind::Random : BotKind::None);
        HoldDrag hold;
        PieceScreenReport report;
        runner.Begin();

        loopStart = Clock::now();
        presentsAtLoopStart = window->presentCount();
        Clock::time_point last = loopStart;
        while (o.frames <= 0 || frames < o.frames) {
            if (!window->PollEvents()) break;
            bot.BeforeFrame();
            if (o.holdDrag) hold.BeforeFrame(*input);
            const Clock::time_point now = Clock::now();
            const float dt = o.fixedStep ? o.frameTime : std::chrono::duration<float>(now - last).count();
            last = now;
            scene.Frame(dt);
            ++frames;
            runner.AfterFrame();
            renderer->Render();
            window->Present();
            if (firstFrameMs < 0)
                firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - processStart).count();
            if (std::string line; o.reportPieces && report.AfterFrame(*window, line)) {
                std::printf("%s\n", line.c_str());
                std::fflush(stdout);
            }
            if (cue && cue->AfterFrame()) {
                shotTaken = true;
                if (!o.screenshot.empty()) shotFailed = !renderer->SaveScreenshot(o.screenshot);
                break;
            }
            if (o.match && runner.done()) break;
        }
        if (!shotTaken && !o.screenshot.empty()) shotFailed = !renderer->SaveScreenshot(o.screenshot);

        const double wall = std::chrono::duration<double>(Clock::now() - loopStart).count();
        const double presented = double(window->presentCount() - presentsAtLoopStart);
        summary = {{"frames", frames}, {"game_seconds", Time::time}, {"wall_seconds", wall}, {"seed", seed}};
        summary.update({{"rounds", runner.rounds},
                        {"player_wins", runner.playerWins},
                        {"computer_wins", runner.computerWins},
                        {"undecided", runner.undecided},
                        {"shots", bot.shots()},
                        {"fps", wall > 0 ? presented / wall : 0.0},
                        {"first_frame_ms", firstFrameMs},
                        {"peak_rss_mb", PeakResidentMb()}});
    }
    if (shotFailed) return 1;
    if (cue && !shotTaken) {
        std::fprintf(stderr, "pawnfall: the moment '%s' did not come within the run\n", o.shotWhen.c_str());
        return 3;
    }
    return 0;
}

// The game in its window opening on the home board, as a player starts it. With --bot the
// home bot buys and merges; with --hold-drag a finger holds a pawn over a cell.
int RunWindowedHome(const Options& o, const GameContent& tables, uint64_t seed, Clock::time_point processStart,
                    nlohmann::json& summary) {
    Renderer::PrepareFont();
    WindowSettings ws;
    ws.title = "Pawnfall";
    ws.uncapped = o.uncapped;
    ws.quality = o.lowQuality ? RenderQuality::Low : RenderQuality::Normal;
    ws.multisampleOnSoftware = !o.screenshot.empty();
    std::unique_ptr<Window> window;
    try {
        window = std::make_unique<Window>(ws);
    } catch (const RenderError& e) {
        std::fprintf(stderr, "pawnfall: cannot open the window: %s (--headless runs without one)\n", e.what());
        return 1;
    }
    bool shotFailed = false;
    int64_t frames = 0;
    double firstFrameMs = -1;
    Clock::time_point loopStart;
    uint64_t presentsAtLoopStart = 0;
    {
        Scene scene;
        WindowAudio audio(scene);
        SceneManager scenes(scene);
        std::unique_ptr<HomeScene> home;
        Renderer* renderer = nullptr;
        std::string drawError;
        scenes.Register(kGameSceneIndex, [&](Scene& s, const std::function<void(float)>&) {
            home = std::make_unique<HomeScene>(BuildHomeScene(s, tables));
            try {
                renderer = &s.AddSystem<Renderer>(s, *window);
            } catch (const std::exception& e) {
                drawError = e.what();
                return;
            }
            HomeView::Install(s, renderer, *home->island);
        });
        scenes.LoadScene(kGameSceneIndex);
        scenes.Update();
        if (!renderer) {
            std::fprintf(stderr, "pawnfall: cannot draw: %s\n", drawError.c_str());
            return 1;
        }
        PointerInput* input = home->input;
        window->AddEventListener([input](const SDL_Event& e) { input->FeedSdlEvent(e); });
        std::unique_ptr<HomeBot> bot = o.bot.empty() ? nullptr : std::make_unique<HomeBot>(*home);
        HomeHoldDrag hold;

        loopStart = Clock::now();
        presentsAtLoopStart = window->presentCount();
        Clock::time_point last = loopStart;
        while (o.frames <= 0 || frames < o.frames) {
            if (!window->PollEvents()) break;
            if (bot) bot->BeforeFrame();
            if (o.holdDrag) hold.BeforeFrame(*input, *home->grid, *home->camera);
            const Clock::time_point now = Clock::now();
            const float dt = o.fixedStep ? o.frameTime : std::chrono::duration<float>(now - last).count();
            last = now;
            scene.Frame(dt);
            ++frames;
            scenes.Update();
            renderer->Render();
            window->Present();
            if (firstFrameMs < 0)
                firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - processStart).count();
        }
        if (!o.screenshot.empty()) shotFailed = !renderer->SaveScreenshot(o.screenshot);

        const double wall = std::chrono::duration<double>(Clock::now() - loopStart).count();
        const double presented = double(window->presentCount() - presentsAtLoopStart);
        summary = {{"frames", frames}, {"game_seconds", Time::time}, {"wall_seconds", wall}, {"seed", seed}};
        summary.update(HomeSummary(*home));
        summary.update({{"fps", wall > 0 ? presented / wall : 0.0},
                        {"first_frame_ms", firstFrameMs},
                        {"peak_rss_mb", PeakResidentMb()}});
    }
    return shotFailed ? 1 : 0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef PAWNFALL_WINDOWED
    const auto processStart = std::chrono::steady_clock::now();
#endif
    Options o;
    if (auto status = ParseOptions(argc, argv, o)) return *status;

    // Content first: a bad table stops the program before anything saved is opened.
    ContentDir content(o.contentDir.empty() ? DefaultContentDir(argv[0]) : o.contentDir);
    GameContent tables;
    try {
        tables = GameContent::Load(content);
    } catch (const ContentError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    if (auto status =
            ReadContentOptions(o, int(ArenaTables::Get().LevelPrefab.size()), content.DisplayName("arena.json")))
        return *status;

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

    const uint64_t seed = o.seed ? *o.seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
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

    std::unique_ptr<EventTraceFile> trace;
    if (!o.eventsFile.empty()) {
        trace = std::make_unique<EventTraceFile>(o.eventsFile);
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
        const int status = finish(o.match ? RunWindowed(o, tables, seed, processStart, summary)
                                          : RunWindowedHome(o, tables, seed, processStart, summary));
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
            LevelRunnerOptions lo;
            lo.levels = std::max(o.levels, 1);
            lo.bot = o.bot == "random" ? BotKind::Random : BotKind::Aim;
            lo.solver = ParsePhysicsSolver(o.physicsSolver);
            lo.rank = o.rank;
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
            bot = std::make_unique<Bot>(match, o.bot == "aim" ? BotKind::Aim : o.bot == "random" ? BotKind::Random : BotKind::None);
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
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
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
