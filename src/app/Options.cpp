/*
 * Turns the command line into Options in two passes. ParseOptions lets CLI11 collect the values,
 * many of them as plain text, and then checks them with WholeNumber, Choice and NonEmpty, whose
 * exceptions end as an exit code. The --layout text is only stored in that pass, and
 * ReadContentOptions checks it once the number of layouts is known. In both functions an empty
 * result means that the program may go on. DefaultContentDir is separate and finds the folder of
 * authored tables from the location of the binary.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <vector>

#include "pieces/OpponentAI.h"

namespace pf {

namespace {

// A value as it goes into a message: a pasted wall of digits is cut short.
std::string Shown(const std::string& text) {
    if (text.empty()) return "nothing";
    if (text.size() <= 40) return text;
    // A value of 41 digits is shown as its first 24, followed by "... (41 characters)".
    return text.substr(0, 24) + "... (" + std::to_string(text.size()) + " characters)";
}

// For --map-size 7 this gives "--map-size: must be a whole number from 0 to 3, got 7". A source,
// when given, stands in brackets after the range.
std::string WholeNumberMessage(const std::string& option, const std::string& text, uint64_t lo, uint64_t hi,
                               const std::string& source) {
    return option + ": must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
           (source.empty() ? "" : " (" + source + ")") + ", got " + Shown(text);
}

// A whole decimal number from lo to hi. Signs, spaces, prefixes ("0x10"), fractions and
// exponents are refused rather than read some other way, and "010" is ten. A number
// that is well formed but out of range is a validation error; anything else does not
// convert, as the command-line library tells the two apart.
// `source` says where the range comes from when it is not fixed.
uint64_t WholeNumber(const std::string& option, const std::string& text, uint64_t lo, uint64_t hi,
                     const std::string& source = "") {
    // The minus sign is split off so that "-5" counts as a well-formed number out of range, while
    // a lone "-" or "--5" still fails the digit test.
    const bool negative = text.size() > 1 && text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    // The empty check is needed because all_of is true for an empty range.
    const bool wellFormed = !digits.empty() && std::all_of(digits.begin(), digits.end(),
                                                           [](char c) { return c >= '0' && c <= '9'; });
    if (!wellFormed) throw CLI::ConversionError(WholeNumberMessage(option, text, lo, hi, source));
    uint64_t value = 0;
    bool overflow = false;
    for (char c : digits) {
        const uint64_t d = uint64_t(c - '0');
        // Tests before multiplying, since unsigned arithmetic would wrap silently. With value at
        // 1844674407370955161, a next digit of 5 still fits and gives the 64-bit maximum, while a
        // 6 is an overflow.
        if (value > (std::numeric_limits<uint64_t>::max() - d) / 10) {
            overflow = true;
            break;
        }
        value = value * 10 + d;
    }
    // The overflow flag has to be tested by itself: the loop stopped early, so value holds only
    // the leading digits and could lie within the range. A negative number is refused whatever its
    // digits, "-0" included.
    if (negative || overflow || value < lo || value > hi)
        throw CLI::ValidationError(WholeNumberMessage(option, text, lo, hi, source));
    return value;
}

// The match is exact, including case, and the message lists the allowed names in the order the
// caller gave them.
std::string Choice(const std::string& option, const std::string& text,
                   const std::vector<std::string>& allowed) {
    if (std::find(allowed.begin(), allowed.end(), text) != allowed.end()) return text;
    std::string list;
    for (const std::string& a : allowed) list += (list.empty() ? "" : ", ") + a;
    throw CLI::ValidationError(option + ": must be one of " + list + "; got " + Shown(text));
}

// Called only for options that were really given, so an unset field keeps its default, but an
// explicit empty argument is refused.
void NonEmpty(const std::string& option, const std::string& text, const char* what) {
    if (text.empty()) throw CLI::ValidationError(option + ": must be " + what + ", got nothing");
}

// These limits are the upper bounds for WholeNumber where its result is cast to a signed type, so
// that the cast cannot change the number.
constexpr uint64_t kIntMax = uint64_t(std::numeric_limits<int>::max());
constexpr uint64_t kInt64Max = uint64_t(std::numeric_limits<int64_t>::max());

}  // namespace

// Returns an exit code if the program should stop. In that case o may already be partly filled,
// because parsing writes some fields directly and the checks run afterwards.
std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App app{"Pawnfall: flick your pieces, knock the computer's into the water."};
    // One line on stderr: the option and what is wrong with it.
    app.failure_message([](const CLI::App*, const CLI::Error& e) { return std::string(e.what()) + "\n"; });
    // Numbers and names arrive as text and are read here, so every refusal names the
    // option and the allowed values in the same words.
    std::string seed, frames, layout, rank, matches, mapSize, bot, physicsSolver, shotWhen, levels;
    // CLI11 keeps a reference to the bound variable and writes to it during parse, so the local
    // strings have to live until then. The returned option pointers are kept to tell later whether
    // an option was given at all.
    auto* dataDirOpt =
        app.add_option("--data-dir", o.dataDir, "Folder for saved settings and logs")->type_name("DIR");
    auto* contentOpt = app.add_option("--content", o.contentDir,
                                      "Folder of the authored tables (default: the installed data/)")
                           ->type_name("DIR");
    auto* seedOpt = app.add_option("--seed", seed, "Seed of every random draw (0 to 18446744073709551615)")
                        ->type_name("S");
    app.add_flag("--headless", o.headless, "Run without a window");
    auto* framesOpt = app.add_option("--frames", frames, "Stop after N frames")->type_name("N");
    app.add_flag("--match", o.match, "Start a round on an island at once, as the very first level does");
    // excludes looks the other option up by name at once and throws if it is not there, so --match
    // has to be registered before --home, and both before --levels.
    app.add_flag("--home", o.home, "Open the home board (windowed runs do unless --match)")
        ->excludes("--match");
    auto* levelsOpt =
        app.add_option("--levels", levels,
                       "Play N whole levels from the saved progress: home, walk, rounds, pay, reload")
            ->type_name("N")
            ->excludes("--match")
            ->excludes("--home");
    auto* layoutOpt =
        app.add_option("--layout", layout, "Computer spawn layout of every round (default: each in turn)")
            ->type_name("N");
    auto* rankOpt =
        app.add_option("--rank", rank, "Fixed opponent rank 0..500 (default: drawn from the player's level)")
            ->type_name("R");
    auto* matchesOpt = app.add_option("--matches", matches, "Rounds to play")->type_name("K");
    auto* mapSizeOpt =
        app.add_option("--map-size", mapSize, "Island size 0..3 (S, M, L, XL)")->type_name("S");
    auto* botOpt =
        app.add_option(
               "--bot", bot,
               "Play the player's turns: aim (an average player), aim:novice, aim:average, aim:expert, "
               "or random (at home any of them buys and merges)")
            ->type_name("aim[:MODEL]|random");
    auto* eventsOpt = app.add_option("--events", o.eventsFile,
                                     "Write the game-event trace to FILE, one JSON object per line")
                          ->type_name("FILE");
    // type_name only labels the value in the help text. The two names are enforced by Choice after
    // parsing.
    auto* physicsSolverOpt = app.add_option("--physics-solver", physicsSolver,
                                            "Contact solver: ours (default) or bullet (Bullet's own, to tell "
                                            "where a behaviour comes from)")
                                 ->type_name("ours|bullet");
    auto* adsOpt = app.add_option("--ads", o.ads,
                                  "The local ad network: always (every video fills), never, seeded:P (a load "
                                  "fills with chance P) or script:FILE (one outcome per request); default "
                                  "always in a window, never headless")
                       ->type_name("MODE");
    auto* remoteOpt =
        app.add_option("--remote-config", o.remoteConfig,
                       "Remote configuration file (default remote_config.json in the data folder)")
            ->type_name("FILE");
    auto* analyticsOpt =
        app.add_option("--analytics", o.analyticsFile,
                       "Analytics and attribution lines (default analytics.jsonl in the data "
                       "folder)")
            ->type_name("FILE");
    auto* screenshotOpt =
        app.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame to FILE (windowed)")
            ->type_name("FILE");
    app.add_flag("--uncapped", o.uncapped, "No vsync and no frame cap (windowed)");
    app.add_flag("--low-quality", o.lowQuality,
                 "Draw the scene at a lower resolution, without multisampling");
    // For screenshots and tests; not part of the player-facing options.
    app.add_flag("--hold-drag", o.holdDrag, "Press on a player piece, pull back and hold")->group("");
    auto* shotWhenOpt = app.add_option("--shot-when", shotWhen, "Take the screenshot at this moment")
                            ->type_name("MOMENT")
                            ->group("");
    app.add_flag("--fixed-step", o.fixedStep, "Advance every windowed frame by 1/60 s of game time")
        ->group("");
    app.add_flag("--report-buttons", o.reportButtons,
                 "Print where the pressable buttons and the board's pawns are when they change")
        ->group("");
    app.add_flag("--no-screen-bot", o.noScreenBot,
                 "With --bot, leave the screens' buttons and the first-run tutorial to the player")
        ->group("");
    app.add_flag("--report-pieces", o.reportPieces, "Print the player's pieces' window positions each turn")
        ->group("");
    std::string screenWhen, windowSize;
    auto* screenWhenOpt = app.add_option("--screen-shot-when", screenWhen,
                                         "Take the screenshot when the screens reach this moment")
                              ->type_name("MOMENT")
                              ->group("");
    auto* windowOpt =
        app.add_option("--window", windowSize, "Window size in pixels, WIDTHxHEIGHT (default 540x960)")
            ->type_name("WxH");
    auto* shotsDirOpt = app.add_option("--shots-dir", o.shotsDir,
                                       "Pictures of a level's walk, a later island and the home after it; "
                                       "prints where the play button is")
                            ->type_name("DIR")
                            ->group("");
    // ConversionError and ValidationError derive from ParseError, so the checks below leave
    // through the same handler as the library's own errors. The first failure ends the checking,
    // and only that one is reported.
    try {
        app.parse(argc, argv);
        // An option converts to true when it appeared on the command line, so these checks leave
        // defaults alone.
        if (*dataDirOpt) NonEmpty("--data-dir", o.dataDir, "a folder");
        if (*contentOpt) NonEmpty("--content", o.contentDir, "a folder");
        if (*eventsOpt) NonEmpty("--events", o.eventsFile, "a file name");
        if (*screenshotOpt) NonEmpty("--screenshot", o.screenshot, "a file name");
        if (*adsOpt) NonEmpty("--ads", o.ads, "always, never, seeded:P or script:FILE");
        if (*remoteOpt) NonEmpty("--remote-config", o.remoteConfig, "a file name");
        if (*analyticsOpt) NonEmpty("--analytics", o.analyticsFile, "a file name");
        if (*shotsDirOpt) NonEmpty("--shots-dir", o.shotsDir, "a folder");
        // The layouts come with the content: read once it is loaded.
        if (*layoutOpt) o.layoutArg = layout;
        if (*seedOpt) o.seed = WholeNumber("--seed", seed, 0, std::numeric_limits<uint64_t>::max());
        if (*framesOpt) o.frames = int64_t(WholeNumber("--frames", frames, 1, kInt64Max));
        // The upper bound comes from OpponentAI itself, so the accepted ranks follow the
        // opponent's own limit.
        if (*rankOpt) o.rank = int(WholeNumber("--rank", rank, 0, uint64_t(OpponentAI::MAX_LEVEL)));
        if (*levelsOpt) o.levels = int(WholeNumber("--levels", levels, 1, kIntMax));
        if (*matchesOpt) o.matches = int(WholeNumber("--matches", matches, 1, kIntMax));
        if (*mapSizeOpt) o.mapSize = int(WholeNumber("--map-size", mapSize, 0, 3));
        if (*botOpt) {
            o.bot = Choice("--bot", bot, {"aim", "aim:novice", "aim:average", "aim:expert", "random"});
            // "aim:novice" becomes bot "aim" with botModel "novice". Plain "aim" and "random"
            // leave botModel at its default.
            if (o.bot.rfind("aim:", 0) == 0) {
                o.botModel = o.bot.substr(4);
                o.bot = "aim";
            }
        }
        if (*physicsSolverOpt)
            o.physicsSolver = Choice("--physics-solver", physicsSolver, {"ours", "bullet"});
        if (*screenWhenOpt)
            o.screenWhen = Choice("--screen-shot-when", screenWhen,
                                  {"loader", "home", "matchmaking", "sword-offer", "shield-offer",
                                   "next-round", "win", "reward-bar", "loss", "settings", "video", "shop",
                                   "shop-models", "shop-locked", "shop-coming-soon", "shop-roulette"});
        if (*windowOpt) {
            // Splits at the first lowercase x, so "540x960" gives 540 and 960. In "540x960x2" the
            // height text is "960x2", which WholeNumber refuses, and a missing side is refused as
            // an empty number.
            const size_t x = windowSize.find('x');
            if (x == std::string::npos)
                throw CLI::ValidationError("--window", "must be WIDTHxHEIGHT, got " + windowSize);
            o.windowWidth = int(WholeNumber("--window", windowSize.substr(0, x), 200, 8192));
            o.windowHeight = int(WholeNumber("--window", windowSize.substr(x + 1), 200, 8192));
        }
        if (*shotWhenOpt)
            o.shotWhen = Choice("--shot-when", shotWhen,
                                {"start", "player-aim", "computer-aim", "moving", "falling", "won", "lost"});
    } catch (const CLI::ParseError& e) {
        // A request for help also arrives here as a ParseError: exit prints the help text and
        // returns 0. For real errors it prints the one-line message set above and returns a
        // non-zero code.
        return app.exit(e);
    }
    return std::nullopt;
}

// Call it after ParseOptions and after the content is loaded. Without --layout it does nothing,
// and the layout keeps its default.
std::optional<int> ReadContentOptions(Options& o, int layouts, const std::string& arenaFile) {
    if (!o.layoutArg) return std::nullopt;
    try {
        // Five layouts allow 0 to 4. With none, max keeps the bound at 0; otherwise -1 would turn
        // into a huge unsigned number and let nearly every value through.
        o.layout = int(WholeNumber("--layout", *o.layoutArg, 0, uint64_t(std::max(layouts, 1) - 1),
                                   arenaFile + " has " + std::to_string(layouts) + " spawn layouts"));
    } catch (const CLI::ParseError& e) {
        // There is no CLI::App here to report the error, so the message is printed by hand, again
        // as one line on stderr, and the error's own exit code is returned.
        std::fprintf(stderr, "%s\n", e.what());
        return e.get_exit_code();
    }
    return std::nullopt;
}

std::string DefaultContentDir(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // On Linux this link names the running binary, and canonical resolves symbolic links, so the
    // data is sought beside the real file. A binary in /usr/bin leads to /usr/bin/data and then
    // /usr/share/pawnfall/data.
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    // Fallback when the link cannot be read: a relative argv0 is taken from the current directory.
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    // An installed tree keeps data/ next to the binary or in ../share/pawnfall.
    for (fs::path candidate :
         {exe.parent_path() / "data", exe.parent_path() / ".." / "share" / "pawnfall" / "data"})
        if (fs::is_directory(candidate, ec)) return candidate.lexically_normal().string();
    // Reached when neither candidate is a directory. This path is returned without such a test, so
    // the caller cannot assume that it exists.
    return PAWNFALL_CONTENT_DIR;
}

}  // namespace pf
