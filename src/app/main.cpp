// pawnfall: the program entry. Reads the command line and the authored content,
// opens the saved settings, builds the scene and runs the frame loop.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/Bot.h"
#include "app/GameScene.h"
#include "app/HeadlessDemo.h"
#include "app/MatchRunner.h"
#include "app/Options.h"
#include "engine/content/ContentDir.h"
#include "engine/content/ContentError.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "match/Globals.h"
#include "match/MatchEvents.h"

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

    ScratchDir scratch;
    fs::path dataDir = o.dataDir;
    if (dataDir.empty()) {
        if (o.headless) {
            scratch.path = MakeScratchDir();
            dataDir = scratch.path;
        } else {
            dataDir = PlayerPrefs::DefaultDirectory();
        }
    }
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    Log::OpenFile((dataDir / "pawnfall.log").string());
    if (!PlayerPrefs::Open(dataDir)) Log::Warning(Str("saved settings unavailable in ", dataDir.string()));

    const uint64_t seed = o.seed ? *o.seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::InitState(seed);
    Time::Reset();
    ResetGlobals();

    if (!o.headless) {
        // The window comes with the renderer; until then the game plays itself headless.
        Log::Warning("no window in this build yet: running the headless match with the aim bot");
        o.headless = o.match = true;
        if (o.bot.empty()) o.bot = "aim";
        if (o.matches == 1) o.matches = 3;
    }

    std::ofstream events;
    if (!o.eventsFile.empty()) {
        events.open(o.eventsFile, std::ios::trunc);
        if (!events) {
            std::fprintf(stderr, "cannot write the event trace %s\n", o.eventsFile.c_str());
            return 1;
        }
        MatchEvents::SetSink([&events](const nlohmann::json& e) { events << e.dump() << '\n'; });
    }

    const auto wallStart = std::chrono::steady_clock::now();
    nlohmann::json summary;
    {
        Scene scene;
        std::unique_ptr<MatchRunner> runner;
        std::unique_ptr<Bot> bot;
        MatchScene match;
        if (o.match) {
            match = BuildMatchScene(scene, tables);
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
        const int64_t limit = o.frames > 0 ? o.frames : (o.match ? -1 : 600);
        int64_t frames = 0;
        while (limit < 0 || frames < limit) {
            if (bot) bot->BeforeFrame();
            scene.Frame(o.frameTime);
            ++frames;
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
    }
    MatchEvents::SetSink(nullptr);
    PlayerPrefs::Close();
    std::printf("%s\n", summary.dump().c_str());
    return 0;
}
