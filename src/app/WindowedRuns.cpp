#include "app/WindowedRuns.h"

#include <SDL.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "app/AdsSetup.h"
#include "app/Bot.h"
#include "app/ButtonReport.h"
#include "app/GameLooks.h"
#include "app/GameScene.h"
#include "app/HomeScene.h"
#include "app/LevelRunner.h"
#include "app/LevelScene.h"
#include "app/LevelShots.h"
#include "app/MatchRunner.h"
#include "app/Options.h"
#include "app/RunSummary.h"
#include "app/ScreenCue.h"
#include "app/StartupMarks.h"
#include "app/WindowOpening.h"
#include "economy/DataHandler.h"
#include "economy/SaveKeys.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/PointerInput.h"
#include "engine/render/Font.h"
#include "engine/render/RenderError.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "match/Globals.h"
#include "ui/CustomeLoader.h"
#include "ui/MatchHud.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"
#include "view/HoldDrag.h"
#include "view/HomeHoldDrag.h"
#include "view/HomeView.h"
#include "view/MatchView.h"
#include "view/PieceScreenReport.h"
#include "view/ShotCue.h"
#include "view/WindowAudio.h"

namespace pf {

namespace {

using Clock = std::chrono::steady_clock;

// The window and the frame clock every windowed run shares.
class WindowLoop {
  public:
    explicit WindowLoop(const WindowedRun& run) : run_(run) {}

    // Opens the window (or takes the one opened early); on failure says why on stderr.
    bool Open() {
        try {
            if (run_.opening) {
                window = run_.opening->Take();
            } else {
                Renderer::PrepareFont();
                window = std::make_unique<Window>(WindowSettingsOf(run_.options));
            }
        } catch (const RenderError& e) {
            std::fprintf(stderr, "pawnfall: cannot open the window: %s (--headless runs without one)\n",
                         e.what());
            return false;
        }
        startup::Mark("window");
        return true;
    }

    void Start() {
        loopStart_ = last_ = Clock::now();
        presentsAtStart_ = window->presentCount();
    }
    bool More() const { return run_.options.frames <= 0 || frames < run_.options.frames; }
    // The next frame's length: the clock's, or the fixed step when asked for.
    float NextDt() {
        const Clock::time_point now = Clock::now();
        const float dt = run_.options.fixedStep ? run_.options.frameTime
                                                : std::chrono::duration<float>(now - last_).count();
        last_ = now;
        return dt;
    }
    void Presented() {
        ++frames;
        if (firstFrameMs_ < 0)
            firstFrameMs_ =
                std::chrono::duration<double, std::milli>(Clock::now() - run_.processStart).count();
    }
    // The run's common figures.
    nlohmann::json Summary() const {
        const double wall = std::chrono::duration<double>(Clock::now() - loopStart_).count();
        const double presented = double(window->presentCount() - presentsAtStart_);
        return {{"frames", frames},
                {"game_seconds", Time::time},
                {"wall_seconds", wall},
                {"seed", run_.seed},
                {"fps", wall > 0 ? presented / wall : 0.0},
                {"first_frame_ms", firstFrameMs_},
                {"peak_rss_mb", PeakResidentMb()}};
    }

    std::unique_ptr<Window> window;
    int64_t frames = 0;

  private:
    const WindowedRun& run_;
    double firstFrameMs_ = -1;
    Clock::time_point loopStart_, last_;
    uint64_t presentsAtStart_ = 0;
};

BotKind BotOf(const std::string& name) {
    return name == "aim" ? BotKind::Aim : name == "random" ? BotKind::Random : BotKind::None;
}

}  // namespace

// The direct match entry in its window: the same scene, rounds and bot as the headless
// match, drawn, with the mouse or touch fed into the pointer input.
int RunWindowedMatch(const WindowedRun& run, nlohmann::json& summary) {
    const Options& o = run.options;
    WindowLoop loop(run);
    if (!loop.Open()) return 1;
    Window& window = *loop.window;
    std::optional<ShotCue> cue;
    if (!o.shotWhen.empty()) cue.emplace(*ShotCue::Parse(o.shotWhen));
    bool shotTaken = false, shotFailed = false;
    {
        Scene scene;
        WindowAudio audio(scene);
        MatchScene match = BuildMatchScene(scene, run.content, ParsePhysicsSolver(o.physicsSolver));
        Renderer* renderer = nullptr;
        try {
            renderer = &scene.AddSystem<Renderer>(scene, window);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "pawnfall: cannot draw: %s\n", e.what());
            return 1;
        }
        PointerInput* input = match.input;
        window.AddEventListener([input](const SDL_Event& e) { input->FeedSdlEvent(e); });
        // The HUD shows the turn and the round's result; the view draws the rest.
        MatchViewOptions viewOptions;
        viewOptions.resultText = false;
        MatchView::Install(scene, *renderer, viewOptions);
        MatchHud::Create(scene);

        RunnerOptions ro;
        ro.layout = o.layout;
        ro.rank = o.rank;
        ro.matches = o.matches;
        ro.mapSize = o.mapSize;
        MatchRunner runner(match, ro);
        Bot bot(match, BotOf(o.bot));
        HoldDrag hold;
        PieceScreenReport report;
        runner.Begin();

        loop.Start();
        while (loop.More()) {
            if (!window.PollEvents()) break;
            bot.BeforeFrame();
            if (o.holdDrag) hold.BeforeFrame(*input);
            scene.Frame(loop.NextDt());
            runner.AfterFrame();
            renderer->Render();
            window.Present();
            loop.Presented();
            if (std::string line; o.reportPieces && report.AfterFrame(window, line)) {
                std::printf("%s\n", line.c_str());
                std::fflush(stdout);
            }
            if (cue && cue->AfterFrame()) {
                shotTaken = true;
                if (!o.screenshot.empty()) shotFailed = !renderer->SaveScreenshot(o.screenshot);
                break;
            }
            if (runner.done()) break;
        }
        if (!shotTaken && !o.screenshot.empty()) shotFailed = !renderer->SaveScreenshot(o.screenshot);

        summary = loop.Summary();
        summary.update({{"rounds", runner.rounds},
                        {"player_wins", runner.playerWins},
                        {"computer_wins", runner.computerWins},
                        {"undecided", runner.undecided},
                        {"shots", bot.shots()}});
    }
    if (shotFailed) return 1;
    if (cue && !shotTaken) {
        std::fprintf(stderr, "pawnfall: the moment '%s' did not come within the run\n", o.shotWhen.c_str());
        return 3;
    }
    return 0;
}

// The home board alone in its window. With --bot the home bot buys and merges; with
// --hold-drag a finger holds a pawn over a cell.
int RunWindowedHome(const WindowedRun& run, nlohmann::json& summary) {
    const Options& o = run.options;
    WindowLoop loop(run);
    if (!loop.Open()) return 1;
    Window& window = *loop.window;
    bool shotFailed = false;
    {
        Scene scene;
        WindowAudio audio(scene);
        SceneManager scenes(scene);
        std::unique_ptr<HomeScene> home;
        Renderer* renderer = nullptr;
        std::string drawError;
        scenes.Register(kGameSceneIndex, [&](Scene& s, const std::function<void(float)>&) {
            home = std::make_unique<HomeScene>(BuildHomeScene(s, run.content));
            try {
                renderer = &s.AddSystem<Renderer>(s, window);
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
        window.AddEventListener([input](const SDL_Event& e) { input->FeedSdlEvent(e); });
        std::unique_ptr<HomeBot> bot = o.bot.empty() ? nullptr : std::make_unique<HomeBot>(*home);
        HomeHoldDrag hold;

        loop.Start();
        while (loop.More()) {
            if (!window.PollEvents()) break;
            if (bot) bot->BeforeFrame();
            if (o.holdDrag) hold.BeforeFrame(*input, *home->grid, *home->camera);
            scene.Frame(loop.NextDt());
            scenes.Update();
            renderer->Render();
            window.Present();
            loop.Presented();
        }
        if (!o.screenshot.empty()) shotFailed = !renderer->SaveScreenshot(o.screenshot);
        summary = loop.Summary();
        summary.update(HomeSummary(*home));
    }
    return shotFailed ? 1 : 0;
}

// The whole game in its window, as a player has it: the start-up loader, the home board
// (drag and buy with the mouse or a finger), play, the walk over the bridge, the rounds
// (the player flicks, or --bot does), the level's end and the reload, level after level
// until the window closes or --levels have ended. With --bot the bot also presses the
// screens' buttons after a pause that shows them, all but play.
int RunWindowedGame(const WindowedRun& run, nlohmann::json& summary) {
    const Options& o = run.options;
    WindowLoop loop(run);
    if (!loop.Open()) return 1;
    Window& window = *loop.window;
    bool shotFailed = false, cueTaken = false, cueMissed = false;
    double homeFrameMs = -1;  // process start to the first frame showing the home screen
    {
        Scene scene;
        WindowAudio audio(scene);
        Renderer* renderer = nullptr;
        std::string drawError;
        LevelRunnerOptions lo;
        lo.levels = o.levels > 0 ? o.levels : std::numeric_limits<int>::max();
        lo.bot = BotOf(o.bot);
        lo.homeBot = false;
        // The bot, when there is one, also answers the screens (a script or the player
        // presses play); without one every press is the player's.
        lo.screenBot = !o.bot.empty() && !o.noScreenBot;
        lo.tutorialBot = !o.noScreenBot;
        lo.pressPlay = false;
        lo.answerDelay = 1.5;
        std::optional<ScreenCue> cue;
        if (!o.screenWhen.empty()) {
            // A picture of a moment: the bot goes through the screens on its own, slowly
            // enough for every screen to settle before it is answered.
            cue.emplace(o.screenWhen);
            lo.screenBot = true;
            lo.pressPlay = true;
            lo.answerDelay = 4;
        }
        lo.rank = o.rank;
        lo.takeOffers = !o.ads.empty();
        // A shop visit while the player may press play would race the player's press.
        lo.shopVisits = lo.pressPlay;
        lo.solver = ParsePhysicsSolver(o.physicsSolver);
        // The renderer, a system of the scene, draws the loader and stays through the
        // reloads; every load of the game scene is dressed afresh.
        try {
            renderer = &scene.AddSystem<Renderer>(scene, window);
        } catch (const std::exception& e) {
            drawError = e.what();
        }
        if (!renderer) {
            std::fprintf(stderr, "pawnfall: cannot draw: %s\n", drawError.c_str());
            return 1;
        }
        startup::Mark("renderer");
        lo.onSceneBuilt = [&](LevelScene& l, Scene& s) { DressGameScene(l, s, *renderer); };
        lo.onTutorialBuilt = [&](TutorialScene& t, Scene& s) { DressTutorialScene(t, s, *renderer); };
        if (run.ads) {
            run.ads->links.opener = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
            run.ads->Start(scene);
        }
        LevelRunner runner(scene, run.content, lo);
        // The pointer input is a system of the scene too: one listener serves every load.
        window.AddEventListener([&runner](const SDL_Event& e) {
            if (TutorialScene* t = runner.tutorial())
                t->input->FeedSdlEvent(e);
            else if (LevelScene* l = runner.current())
                l->home.input->FeedSdlEvent(e);
        });
        runner.Begin();

        ButtonReport buttons;
        std::unique_ptr<LevelShots> shots;
        if (!o.shotsDir.empty()) shots = std::make_unique<LevelShots>(o.shotsDir);

        loop.Start();
        while (loop.More()) {
            if (!window.PollEvents()) break;
            const int reloads = runner.reloads;
            runner.BeforeFrame();
            scene.Frame(loop.NextDt());
            runner.AfterFrame();
            if (runner.done()) break;
            // A scene loaded just now has not started: its fade and screens take their first
            // look next frame. Drawn now it would flash bare between the fade-out and the
            // fade-in; the window keeps showing the last frame instead.
            if (runner.reloads != reloads) continue;
            renderer->Render();
            window.Present();
            loop.Presented();
            startup::Mark("first_frame");
            // The home's first frame: its screen shown, and the loader gone or fading out over it.
            if (homeFrameMs < 0)
                if (LevelScene* l = runner.current();
                    l && l->home.screens && l->home.screens->stack &&
                    l->home.screens->stack->IsShown(ScreenManager::kStart) &&
                    (!runner.loader() || runner.loader()->done())) {
                    homeFrameMs =
                        std::chrono::duration<double, std::milli>(Clock::now() - run.processStart).count();
                    startup::Mark("home_frame");
                }
            if (shots) shotFailed |= !shots->AfterFrame(runner, *renderer);
            if (std::string line; o.reportButtons && buttons.AfterFrame(runner, window, line)) {
                std::printf("%s\n", line.c_str());
                std::fflush(stdout);
            }
            if (cue && cue->AfterFrame(runner)) {
                cueTaken = true;
                if (!o.screenshot.empty()) shotFailed = !renderer->SaveScreenshot(o.screenshot);
                break;
            }
        }
        if (!cueTaken && !o.screenshot.empty()) shotFailed = !renderer->SaveScreenshot(o.screenshot);
        if (cue && !cueTaken) cueMissed = true;
        summary = loop.Summary();
        summary.update({{"levels", runner.levels},
                        {"levels_won", runner.levelsWon},
                        {"level_reached", save::CurrentLevel.Get()},
                        {"balance", DataHandler::DiamondValue()},
                        {"reloads", runner.reloads},
                        {"shots", runner.shots()},
                        {"home_frame_ms", homeFrameMs},
                        {"startup", startup::Report()}});
    }
    if (shotFailed) return 1;
    if (cueMissed) {
        std::fprintf(stderr, "pawnfall: the moment '%s' did not come within the run\n", o.screenWhen.c_str());
        return 3;
    }
    return 0;
}

}  // namespace pf
