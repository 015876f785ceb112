#pragma once
// Command line of the pawnfall program.

#include <cstdint>
#include <optional>
#include <string>

namespace pf {

struct Options {
    std::string dataDir;     // saved settings and logs; empty: the per-user default
    std::string contentDir;  // authored tables; empty: the data/ built or installed with us
    std::optional<uint64_t> seed;
    bool headless = false;
    int64_t frames = -1;           // > 0: stop after this many frames
    float frameTime = 1.f / 60.f;  // headless frame length
    // The home board; what a windowed run opens unless --match.
    bool home = false;
    // Whole levels from the saved progress, one after another (0: none).
    int levels = 0;
    // The direct match entry.
    bool match = false;
    int layout = -1;                       // set by ReadContentOptions from layoutArg
    std::optional<std::string> layoutArg;  // --layout as given
    int rank = -1;
    int matches = 1;
    int mapSize = 0;
    std::string bot;                     // "", "aim" or "random"
    std::string botModel = "average";    // the aim bot's kind of player: novice, average or expert
    std::string eventsFile;              // one JSON object per line
    std::string physicsSolver = "ours";  // or "bullet": Bullet's own contact solver
    // The local ad network: always, never, seeded:P or script:FILE; empty: always in a
    // window (a player sees real video panels), never headless (bots and tests ask for one).
    std::string ads;
    std::string remoteConfig;   // empty: remote_config.json in the data folder
    std::string analyticsFile;  // empty: analytics.jsonl in the data folder
    // Windowed runs.
    std::string screenshot;  // PNG of the last frame (or of the --shot-when moment)
    bool uncapped = false;   // no vsync, no frame cap
    bool lowQuality = false;
    bool holdDrag = false;   // hidden: a scripted drag held part way, for pictures of the aim
    std::string shotWhen;    // hidden: take the screenshot at this moment of the match
    std::string screenWhen;  // hidden: take the screenshot when the screens reach this moment
    int windowWidth = 540, windowHeight = 960;
    bool fixedStep = false;      // hidden: frames advance by frameTime instead of the clock
    bool reportPieces = false;   // hidden: print where the player's pieces are at each turn
    bool reportButtons = false;  // hidden: print where the pressable buttons and the board's pawns are
    bool noScreenBot = false;    // hidden: with --bot, the screens are still the player's (a script's)
    std::string shotsDir;        // hidden: pictures of a windowed level's moments, and where play is
};

// Parses argv; on --help or an error prints and returns the exit status to use.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

// Reads --layout against the spawn layouts the content has (`layouts` of them, in
// `arenaFile`); on a bad value prints one line and returns the exit status to use.
std::optional<int> ReadContentOptions(Options& o, int layouts, const std::string& arenaFile);

// The content directory to use when none was given.
std::string DefaultContentDir(const char* argv0);

}  // namespace pf
