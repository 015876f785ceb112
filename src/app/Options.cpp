#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <filesystem>

namespace pf {

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App app{"Pawnfall: flick your pieces, knock the computer's into the water."};
    app.add_option("--data-dir", o.dataDir, "Folder for saved settings and logs");
    app.add_option("--content", o.contentDir, "Folder of the authored tables (default: the installed data/)");
    uint64_t seed = 0;
    auto* seedOpt = app.add_option("--seed", seed, "Seed of every random draw");
    app.add_flag("--headless", o.headless, "Run without a window");
    app.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::PositiveNumber);
    app.add_flag("--match", o.match, "Start a round on an island at once, as the very first level does");
    app.add_flag("--home", o.home, "Open the home board (windowed runs do unless --match)")->excludes("--match");
    app.add_option("--layout", o.layout, "Computer spawn layout of every round (default: each in turn)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--rank", o.rank, "Fixed opponent rank (default: drawn from the player's level)")
        ->check(CLI::Range(0, 500));
    app.add_option("--matches", o.matches, "Rounds to play")->check(CLI::PositiveNumber);
    app.add_option("--map-size", o.mapSize, "Island size 0..3 (S, M, L, XL)")->check(CLI::Range(0, 3));
    app.add_option("--bot", o.bot, "Play the player's turns: aim or random (at home any of them buys and merges)")
        ->check(CLI::IsMember({"aim", "random"}));
    app.add_option("--events", o.eventsFile, "Write the game-event trace to FILE, one JSON object per line");
    app.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame to FILE (windowed)");
    app.add_flag("--uncapped", o.uncapped, "No vsync and no frame cap (windowed)");
    app.add_flag("--low-quality", o.lowQuality,
                 "Draw the scene at a lower resolution, without multisampling");
    // For screenshots and tests; not part of the player-facing options.
    app.add_flag("--hold-drag", o.holdDrag, "Press on a player piece, pull back and hold")->group("");
    app.add_option("--shot-when", o.shotWhen, "Take the screenshot at this moment")
        ->check(CLI::IsMember({"start", "player-aim", "computer-aim", "moving", "falling", "won", "lost"}))
        ->group("");
    app.add_flag("--fixed-step", o.fixedStep, "Advance every windowed frame by 1/60 s of game time")
        ->group("");
    app.add_flag("--report-pieces", o.reportPieces, "Print the player's pieces' window positions each turn")
        ->group("");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    if (*seedOpt) o.seed = seed;
    return std::nullopt;
}

std::string DefaultContentDir(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    // An installed tree keeps data/ next to the binary or in ../share/pawnfall.
    for (fs::path candidate : {exe.parent_path() / "data", exe.parent_path() / ".." / "share" / "pawnfall" / "data"})
        if (fs::is_directory(candidate, ec)) return candidate.lexically_normal().string();
    return PAWNFALL_CONTENT_DIR;
}

}  // namespace pf
