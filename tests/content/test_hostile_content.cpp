// Hostile content: every file the game loads at start replaced, one at a time, by what a
// careless or hostile author could put there. Each must stop the start with one readable
// line naming the file, the place and the real problem, and cost no more than its size.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "engine/content/ContentDir.h"
#include "engine/content/ContentError.h"

namespace pf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Reserves the full length first, so the 3 MB strings below are built without repeated growth and
// copying.
std::string Repeat(const std::string& s, size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

// Nothing is put between the opening and closing parts. That is valid for arrays, but objects need
// an innermost value: the case with 65 objects inserts a 1 at offset 5 * 65 = 325, just after the
// last opening, since {"a": is five characters long.
std::string Nested(size_t depth, const std::string& open, const std::string& close) {
    return Repeat(open, depth) + Repeat(close, depth);
}

// The shipped tables, copied so each case may spoil one of them.
class HostileContent : public ::testing::Test {
  public:
    // A failed ASSERT here makes GoogleTest skip the test body, so no case runs without its
    // folder.
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this must be a writable array.
        char tmpl[] = "/tmp/pawnfall-hostile-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        // Open to everyone, so a case that drops root's rights can still reach the folder.
        fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }
    void TearDown() override {
        // With an error code the removal reports failure there instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Throws away what the last case left and copies the shipped tables again. Links are removed
    // as links, without following them, so the one to /dev/zero does no harm here. The folder must
    // keep the name data, because messages start with it. Should the removal fail, the copy throws
    // on the first file that still exists.
    fs::path FreshData() {
        const fs::path data = root / "data";
        std::error_code ec;
        fs::remove_all(data, ec);
        fs::copy(PAWNFALL_CONTENT_DIR, data, fs::copy_options::recursive);
        return data;
    }
    fs::path root;
};

// What loading every table of `data` says: "" when it loads. With `unprivileged`, the load
// runs in a child without root's rights, so a file closed to its reader is closed for it too.
std::string LoadProblem(const fs::path& data, bool unprivileged = false) {
    // Turns a ContentError alone into text. Any other exception escapes, so in the direct call a
    // load that fails in another way fails the test instead of passing as a message.
    auto load = [&]() -> std::string {
        try {
            // Built inside the try, so a problem with the folder itself is reported the same way
            // as one with a table.
            ContentDir dir(data);
            GameContent::Load(dir);
            return "";
        } catch (const ContentError& e) {
            return e.what();
        }
    };
    // Root can read a file whatever its permissions say, so the case without permission means
    // something only for another user. When the tests do not run as root, the direct call already
    // does the job.
    if (!unprivileged || geteuid() != 0) return load();
    // The child writes its message into fds[1] and the parent reads it from fds[0].
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // The group must be changed first: once the user id is dropped, the process no longer has
        // the right to change its group. A failure to drop rights travels back as ordinary text,
        // which matches no expected line and so fails the case.
        std::string said = setgid(65534) == 0 && setuid(65534) == 0 ? load() : "could not drop rights";
        // The child leaves through _exit on both paths, so it does not return into the test
        // runner, run the parent's exit handlers or flush a second copy of its buffered output.
        if (write(fds[1], said.data(), said.size()) < 0) _exit(1);
        _exit(0);
    }
    // The parent has to close its own writing end. While that stays open the pipe has a writer,
    // and the read loop below would wait forever instead of seeing the end.
    close(fds[1]);
    std::string said;
    char buf[4096];
    // Adds up the pieces until read gives 0 at the end of the pipe, or a negative number on an
    // error. The text may hold any byte, so lengths are used instead of a terminator.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) said.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    // Collects the finished child so it does not linger as a zombie. Its text has been read in
    // full by then.
    waitpid(child, &status, 0);
    return said;
}

using Make = std::function<void(const fs::path& file)>;

// Overwrites the table with exactly these bytes. The text is captured by value because the
// returned function runs long after the argument is gone, and binary mode keeps control characters
// and bad UTF-8 as they are.
Make Text(std::string text) {
    return [text](const fs::path& file) { std::ofstream(file, std::ios::binary | std::ios::trunc) << text; };
}

// The shipped table with one change.
Make Edit(std::function<void(json&)> change) {
    // Reads the whole table before reopening the file: opening it with trunc first would empty it
    // and leave nothing to parse. Since the rest of the table stays valid, the message must come
    // from the change.
    return [change](const fs::path& file) {
        json doc;
        std::ifstream(file) >> doc;
        change(doc);
        std::ofstream(file, std::ios::trunc) << doc.dump(2);
    };
}

// Deletes the table before calling make, because a pipe, link or folder cannot be created under a
// name that is taken. With a make that does nothing, this is the case of a missing file.
Make Replace(std::function<void(const fs::path&)> make) {
    return [make](const fs::path& file) {
        fs::remove(file);
        make(file);
    };
}

struct Hostile {
    std::string name;
    // Name of the table inside the data folder; make receives its full path.
    std::string file;
    Make make;
    std::string expected;  // the whole line
    // Passed on to LoadProblem. The case that takes away a file's permissions sets it.
    bool unprivileged = false;
};

// 3 << 20 is 3145728 bytes, below the limit of 4194304, so a file holding it once is parsed and
// not refused for its size. It also explains column 3145740: {"about": " takes 11 columns, the
// name ends at 3145739, and the control character follows.
const std::string kLongName = Repeat("k", 3u << 20);
// Quoted input is cut to 60 characters and three dots. Where the parser quotes from the opening
// quotation mark, that mark counts as one of the 60, which is why 59 k's are expected there.
const std::string kCutName = Repeat("k", 60) + "...";

// Builds the cases: a name, the table to spoil, how to spoil it and the exact line the load must
// give. Messages keep one shape, the file, then a JSON pointer or a line and column, then the
// problem; a lone / stands for the root of the table or the file as a whole. Bounds from the
// tables' readers are repeated in the expected text, so changing a range there means changing its
// line here.
std::vector<Hostile> HostileFiles() {
    return {
        // Size and shape.
        {"40,000 arrays deep", "match.json", Text(Nested(40000, "[", "]")),
         "data/match.json: " + Repeat("/0", 64) + ": nested deeper than 64 levels"},
        {"objects nested past the limit", "opponent.json",
         Text(Nested(65, "{\"a\":", "}").replace(5 * 65, 0, "1")),
         "data/opponent.json: " + Repeat("/a", 64) + ": nested deeper than 64 levels"},
        {"over the size limit", "pieces.json",
         [](const fs::path& file) {
             // Appends, so the table stays valid JSON followed by blanks and its size is the one
             // thing wrong with it.
             std::ofstream out(file, std::ios::app);
             // Pads by the difference: the size is taken before anything is written, so the file
             // ends at exactly 5 << 20 = 5242880 bytes, the number in the message.
             out << std::string((5u << 20) - fs::file_size(file), ' ');
         },
         "data/pieces.json: /: is 5242880 bytes, over the limit of 4194304 bytes (4 MB)"},
        // What is there instead of a file.
        {"named pipe", "hud.json", Replace([](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); }),
         "data/hud.json: /: is a named pipe, not a regular file"},
        {"link to an endless device", "board.json",
         Replace([](const fs::path& f) { fs::create_symlink("/dev/zero", f); }),
         "data/board.json: /: is a link to \"/dev/zero\", which is a character device, not a regular file"},
        {"link loop", "arena.json", Replace([](const fs::path& f) { fs::create_symlink(f.filename(), f); }),
         "data/arena.json: /: is a link that loops back on itself (too many levels of links)"},
        {"dangling link", "shop.json",
         Replace([](const fs::path& f) { fs::create_symlink("nowhere.json", f); }),
         "data/shop.json: /: is a link to \"nowhere.json\", which does not exist"},
        {"folder", "match.json", Replace([](const fs::path& f) { fs::create_directory(f); }),
         "data/match.json: /: is a folder, not a file"},
        {"no permission", "opponent.json", [](const fs::path& f) { fs::permissions(f, fs::perms::none); },
         "data/opponent.json: /: cannot be read: permission denied", true},
        {"missing", "pieces.json", Replace([](const fs::path&) {}), "data/pieces.json: /: file not found"},
        // The optional camera table: left out it plays the defaults; anything else there is read.
        {"camera: dangling link", "camera.json",
         Replace([](const fs::path& f) { fs::create_symlink("gone.json", f); }),
         "data/camera.json: /: is a link to \"gone.json\", which does not exist"},
        {"camera: link loop", "camera.json",
         Replace([](const fs::path& f) { fs::create_symlink(f.filename(), f); }),
         "data/camera.json: /: is a link that loops back on itself (too many levels of links)"},
        {"camera: folder", "camera.json", Replace([](const fs::path& f) { fs::create_directory(f); }),
         "data/camera.json: /: is a folder, not a file"},
        {"camera: named pipe", "camera.json",
         Replace([](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); }),
         "data/camera.json: /: is a named pipe, not a regular file"},
        // Misspelt members, at the top of a table and inside its objects.
        {"opponent: misspelt optional member", "opponent.json", Edit([](json& d) { d["mintme"] = 5; }),
         "data/opponent.json: /: unknown member \"mintme\""},
        {"opponent: in a rank", "opponent.json",
         Edit([](json& d) { d["LevelBasedAiProperties"][2]["KingAtackPlayer"] = 0.5; }),
         "data/opponent.json: /LevelBasedAiProperties/2: unknown member \"KingAtackPlayer\""},
        {"opponent: in a power pair", "opponent.json",
         Edit([](json& d) { d["DragForce"][0]["DragforceAIBoss"]["MaxPowr"] = 1; }),
         "data/opponent.json: /DragForce/0/DragforceAIBoss: unknown member \"MaxPowr\""},
        {"opponent: rank rows out of order", "opponent.json",
         Edit([](json& d) { d["LevelBasedAiProperties"][2]["LevelStartIndex"] = 1; }),
         "data/opponent.json: /LevelBasedAiProperties/2/LevelStartIndex: must be above the row before's, 10"},
        {"opponent: power rows out of order", "opponent.json",
         Edit([](json& d) { d["DragForce"][1]["LevelIndex"] = 0; }),
         "data/opponent.json: /DragForce/1/LevelIndex: must be above the row before's, 0"},
        {"match: at the top", "match.json", Edit([](json& d) { d["MaxForceMagnitud"] = 10; }),
         "data/match.json: /: unknown member \"MaxForceMagnitud\""},
        {"match: in a camera row", "match.json",
         Edit([](json& d) { d["Levels"][0]["LevelCameraSetting"][1]["stage1dist"] = 9; }),
         "data/match.json: /Levels/0/LevelCameraSetting/1: unknown member \"stage1dist\""},
        {"pieces: in a stone row", "pieces.json",
         Edit([](json& d) { d["StoneDetailsBasedOnStoneLevel"][1]["Mas"] = 1; }),
         "data/pieces.json: /StoneDetailsBasedOnStoneLevel/1: unknown member \"Mas\""},
        {"pieces: in a material", "pieces.json",
         Edit([](json& d) { d["CharacterPhysicsMats"][0]["bounce"] = 1; }),
         "data/pieces.json: /CharacterPhysicsMats/0: unknown member \"bounce\""},
        {"arena: in a spawn spot", "arena.json",
         Edit([](json& d) { d["LevelPrefab"][0]["sides"][0]["spots"][1]["yawn"] = 180; }),
         "data/arena.json: /LevelPrefab/0/sides/0/spots/1: unknown member \"yawn\""},
        {"arena: in an island size", "arena.json", Edit([](json& d) { d["islandSizes"][3]["radious"] = 5; }),
         "data/arena.json: /islandSizes/3: unknown member \"radious\""},
        {"board", "board.json", Edit([](json& d) { d["TotalCoins"] = 5; }),
         "data/board.json: /: unknown member \"TotalCoins\""},
        {"hud", "hud.json", Edit([](json& d) { d["startSwordCount"] = 5; }),
         "data/hud.json: /: unknown member \"startSwordCount\""},
        {"shop: in an item", "shop.json",
         Edit([](json& d) { d["ShopItemPacks"][0]["itempacks"][0]["itempacks"][2]["price"] = 5; }),
         "data/shop.json: /ShopItemPacks/0/itempacks/0/itempacks/2: unknown member \"price\""},
        {"economy: in the upgrades", "economy.json",
         Edit([](json& d) { d["upgrades"]["DragForceValues"] = {19}; }),
         "data/economy.json: /upgrades: unknown member \"DragForceValues\""},
        {"home: in a price step", "home.json",
         Edit([](json& d) { d["GridUpgradeSettings"][0]["Price"] = 5; }),
         "data/home.json: /GridUpgradeSettings/0: unknown member \"Price\""},
        {"powers: in a fragment set", "powers.json",
         Edit([](json& d) { d["AICharacterPeseObject"][1]["Positons"] = json::array(); }),
         "data/powers.json: /AICharacterPeseObject/1: unknown member \"Positons\""},
        {"powers: unknown fragment template", "powers.json",
         Edit([](json& d) { d["CharacterPeseObject"][2]["Objects"][0] = "Boulder"; }),
         "data/powers.json: /CharacterPeseObject/2/Objects/0: is not a fragment template (FragmentChip, "
         "FragmentWedge or FragmentSliver)"},
        {"powers: a power-shot colour past white", "powers.json",
         Edit([](json& d) { d["playerPowerShotMat"]["playerMaterial"][3]["mats"][0]["color"][1] = 4; }),
         "data/powers.json: /playerPowerShotMat/playerMaterial/3/mats/0/color/1: must be between 0 and 1, "
         "got 4"},
        {"powers: a power-shot level without materials", "powers.json",
         Edit([](json& d) { d["playerPowerShotMat"]["playerMaterial"][0]["mats"] = json::array(); }),
         "data/powers.json: /playerPowerShotMat/playerMaterial/0/mats: must not be empty"},
        {"powers: offsets and templates of different lengths", "powers.json",
         Edit([](json& d) { d["CharacterPeseObject"][0]["Positions"].erase(0); }),
         "data/powers.json: /CharacterPeseObject/0/Positions: must have the same length as "
         "/CharacterPeseObject/0/Objects (8), got 7"},
        // Values that would leave the game unplayable.
        {"drag force of 3e38", "match.json",
         Edit([](json& d) { d["DragForce"][0]["DragforcePlayer"][3] = 3e38; }),
         "data/match.json: /DragForce/0/DragforcePlayer/3: must be between 0 and 300, got 3e+38"},
        {"computer spot far off the island", "arena.json", Edit([](json& d) {
             // 40 across is far beyond the S island's radius of 3.4, while the height of 0.2 stays
             // low, so the distance is what gets reported.
             d["LevelPrefab"][1]["sides"][0]["spots"][0]["position"] = {40, 0.2, 1.1};
         }),
         "data/arena.json: /LevelPrefab/1/sides/0/spots/0/position: must stand on the island: with the S "
         "offset, "
         "40 from the centre is off the S island (radius 3.4)"},
        {"computer spot off the island once moved for its size", "arena.json", Edit([](json& d) {
             // Leaves the spots as they are and changes the XL offset they are moved by. A push of
             // 4 along the last axis puts a spot 6.3 from the centre, past the radius of 5.2. The
             // message blames the spot and not the offset, so whoever edits offsets has to look at
             // both.
             d["AIkingSpawnPositionsOffsetForMapSize"][3] = {0, 0, 4};
         }),
         "data/arena.json: /LevelPrefab/0/sides/0/spots/0/position: must stand on the island: with the XL "
         "offset, "
         "6.3 from the centre is off the XL island (radius 5.2)"},
        {"computer spot in the air", "arena.json", Edit([](json& d) {
             // 1.9 and 1.8 across are about 2.6 from the centre, inside 3.4 before the offset is
             // added, so the height of 30 is what breaks the rule.
             d["LevelPrefab"][2]["sides"][1]["spots"][2]["position"] = {1.9, 30, 1.8};
         }),
         "data/arena.json: /LevelPrefab/2/sides/1/spots/2/position: must stand on the island: with the S "
         "offset, "
         "height 30 is more than 2 above the island's top"},
        {"first level's king off the island", "arena.json", Edit([](json& d) {
             // Straight along one axis, so the distance is the 9 in the message. Unlike the spots
             // above, this position is reported without an offset.
             d["level1BossPos"] = {0, 0.2, -9};
         }),
         "data/arena.json: /level1BossPos: must stand on the island: 9 from the centre is off the S island "
         "(radius "
         "3.4)"},
        {"piece scale of 1e38", "pieces.json",
         Edit([](json& d) { d["CharacterPawnsoffsetsScale"][2][0] = 1e38; }),
         "data/pieces.json: /CharacterPawnsoffsetsScale/2/0: must be between 0.05 and 5, got 1e+38"},
        {"negative thinking time", "opponent.json", Edit([](json& d) { d["mintime"] = -1; }),
         "data/opponent.json: /mintime: must be between 0 and 10, got -1"},
        {"negative fade time", "camera.json", Edit([](json& d) { d["fade"]["EndingFadeTime"] = -2; }),
         "data/camera.json: /fade/EndingFadeTime: must be between 0 and 10, got -2"},
        {"island of radius 1e30", "arena.json", Edit([](json& d) { d["islandSizes"][0]["radius"] = 1e30; }),
         "data/arena.json: /islandSizes/0/radius: must be between 1 and 20, got 1e+30"},
        {"speed factor of 1000", "pieces.json",
         Edit([](json& d) { d["FirstLevelAIStoneDetailsBasedOnStoneLevel"][4]["SpeedMultiplier"] = 1000; }),
         "data/pieces.json: /FirstLevelAIStoneDetailsBasedOnStoneLevel/4/SpeedMultiplier: must be between 0 "
         "and 3, "
         "got 1000"},
        {"coins past the int range", "board.json", Edit([](json& d) { d["TotalCoin"] = 3000000000LL; }),
         "data/board.json: /TotalCoin: must be between 0 and 100000000, got 3000000000"},
        {"a pawn for nothing", "board.json", Edit([](json& d) { d["startPawnvalue"] = 0; }),
         "data/board.json: /startPawnvalue: must be between 1 and 100000000, got 0"},
        {"video coins past the economy's bound", "economy.json",
         Edit([](json& d) { d["diamondSetup"][1]["coinValue"] = 3000000000LL; }),
         "data/economy.json: /diamondSetup/1/coinValue: must be between 0 and 100000000, got 3000000000"},
        {"home island of radius 1e30", "home.json", Edit([](json& d) { d["islandRadius"] = 1e30; }),
         "data/home.json: /islandRadius: must be between 1 and 100, got 1e+30"},
        {"screens: a link that is not https", "screens.json",
         Edit([](json& d) { d["links"]["rating"] = "http://example.com/app"; }),
         "data/screens.json: /links/rating: must be an https address, got \"http://example.com/app\""},
        {"screens: a reward saved under the game's own key", "screens.json",
         Edit([](json& d) { d["fillerRewards"][1]["ItemSaveString"] = "DiamondValue"; }),
         "data/screens.json: /fillerRewards/1/ItemSaveString: is a key the game saves for itself: "
         "\"DiamondValue\""},
        {"screens: two rewards under one key", "screens.json", Edit([](json& d) {
             // Gives the third reward the first one's key. The later of the two is reported, and
             // the key is quoted to help find the other.
             d["fillerRewards"][2]["ItemSaveString"] = d["fillerRewards"][0]["ItemSaveString"];
         }),
         "data/screens.json: /fillerRewards/2/ItemSaveString: is used by another reward: \"ModelTower\""},
        {"screens: no names to draw from", "screens.json",
         Edit([](json& d) { d["dummyNameString"] = json::array(); }),
         "data/screens.json: /dummyNameString: must not be empty"},
        {"screens: a fill of nothing", "screens.json",
         Edit([](json& d) { d["fillerRewards"][0]["levelFillAmount"] = 0; }),
         "data/screens.json: /fillerRewards/0/levelFillAmount: must be between 1 and 100, got 0"},
        {"screens: a reward of a model the shop lacks", "screens.json",
         Edit([](json& d) { d["fillerRewards"][2]["itemIndex"] = 40; }),
         "data/screens.json: /fillerRewards/2/itemIndex: names no model of the shop (it has 27)"},
        {"screens: a reward saved apart from its model's key", "screens.json",
         Edit([](json& d) { d["fillerRewards"][0]["itemIndex"] = 3; }),
         "data/screens.json: /fillerRewards/0/ItemSaveString: must be the key of model 3, \"ModelCone\", got "
         "\"ModelTower\""},
        {"screens: a misspelt timing", "screens.json", Edit([](json& d) { d["hud"]["ShieldTimes"] = 2; }),
         "data/screens.json: /hud: unknown member \"ShieldTimes\""},
        // Rules of a table beyond its ranges.
        {"themes out of level order", "economy.json",
         Edit([](json& d) { d["themeArrivingSystem"][2]["LevelIndex"] = 3; }),
         "data/economy.json: /themeArrivingSystem/2/LevelIndex: must be above the row before (6), got 3"},
        {"an upgrade cheaper than the one before", "economy.json",
         Edit([](json& d) { d["upgrades"]["PointDragForce"][3] = 100; }),
         "data/economy.json: /upgrades/PointDragForce/3: must not be below the step before"},
        {"two starting pawns on one cell", "home.json", Edit([](json& d) {
             // The name and value pairs become one object. The shipped table already has a pawn on
             // cell 0, so the added one, at index 1, is the one refused.
             d["PawnGrids"].push_back({{"cell", 0}, {"CurrentSkill", 2}});
         }),
         "data/home.json: /PawnGrids/1/cell: must be a cell of its own; cell 0 already has a pawn"},
        {"one cell past the most a board may have", "home.json", Edit([](json& d) {
             // Adds 50 cells in rows of ten, 0.7 apart: i = 0 lands at (-3, 0, 0) and i = 49 at
             // (3.3, 0, 2.8). The whole number division i / 10 picks the row. Together with the 15
             // shipped cells that makes 65, one over the limit, so this case depends on the
             // shipped count.
             for (int i = 0; i < 50; ++i)
                 d["AvailableGrids"].push_back({0.7 * (i % 10) - 3, 0, 0.7 * (i / 10)});
         }),
         "data/home.json: /AvailableGrids: must have at most 64 cells, got 65"},
        {"fewer cells than a fresh install unlocks", "home.json", Edit([](json& d) {
             // Keeps two of the shipped cells. The table is sound by itself and fails against
             // another one: board.json unlocks 3 cells at first. Changing that number there
             // changes this message too.
             d["AvailableGrids"] = json::array({d["AvailableGrids"][0], d["AvailableGrids"][1]});
         }),
         "data/home.json: /AvailableGrids: must have at least the 3 cells data/board.json unlocks at first "
         "(UnLockGridCount), got 2"},
        // Text that would not make a readable line.
        {"3 MB member name", "hud.json", Edit([](json& d) { d[kLongName] = 1; }),
         "data/hud.json: /: unknown member \"" + kCutName + "\""},
        {"3 MB name in the place of a problem", "pieces.json",
         Text("{\"" + kLongName + "\": " + Nested(70, "[", "]") + "}"),
         "data/pieces.json: /" + kCutName + Repeat("/0", 63) + ": nested deeper than 64 levels"},
        {"3 MB save name of a game key", "shop.json", Edit([](json& d) {
             // The key is refused although it is far longer than any real one. BonusLevelCurrent
             // has 17 letters, so the excerpt of 60 characters has room for 43 of the 1's.
             d["ShopItemPacks"][0]["itempacks"][0]["itempacks"][1]["ItemDataSaveName"] =
                 "BonusLevelCurrent" + Repeat("1", 3u << 20);
         }),
         "data/shop.json: /ShopItemPacks/0/itempacks/0/itempacks/1/ItemDataSaveName: is a key the game saves "
         "for itself: "
         "\"BonusLevelCurrent" +
             Repeat("1", 43) + "...\""},
        {"3 MB layer name", "opponent.json", Edit([](json& d) { d["layerMask"] = {kLongName}; }),
         "data/opponent.json: /layerMask/0: must name a layer, got \"" + kCutName + "\""},
        {"3 MB string the parser quotes", "match.json", Text("{\"about\": \"" + kLongName + "\x01\"}"),
         "data/match.json: line 1, column 3145740: syntax error while parsing value - invalid string: "
         "control "
         "character U+0001 (SOH) must be escaped to \\u0001; last read: '\"" +
             Repeat("k", 59) + "...'"},
        {"bad UTF-8", "hud.json", Text("{\"about\": \"caf\xE9\"}"),
         "data/hud.json: line 1, column 16: syntax error while parsing value - invalid string: ill-formed "
         "UTF-8 "
         "byte; last read: '\"caf\\xE9\"'"},
        {"newline in a member name", "board.json", Text("{\"a\\nb\": 1, \"a\\nb\": 2}"),
         "data/board.json: /: duplicate member \"a\\nb\""},
    };
}

// Spoils one table per case in a fresh copy and compares what the load says. The checks are
// EXPECTs, so one wrong message does not hide the cases after it.
TEST_F(HostileContent, EachStopsTheStartWithOneReadableLine) {
    for (const Hostile& c : HostileFiles()) {
        SCOPED_TRACE(c.name);
        const fs::path data = FreshData();
        c.make(data / c.file);
        const std::string said = LoadProblem(data, c.unprivileged);
        // Compares at most 400 characters, so a message that wrongly carries a 3 MB name does not
        // flood the test output. The size check below catches a difference beyond that point.
        EXPECT_EQ(said.substr(0, 400), c.expected.substr(0, 400));
        EXPECT_EQ(said.size(), c.expected.size());
        // One short line of printable text, whatever the file held.
        EXPECT_LT(said.size(), 400u);
        // Taken as unsigned, since a byte such as 0xE9 could otherwise be negative and print as a
        // misleading number. The range leaves out newlines, which makes the message one line, and
        // 0x7F, the delete character.
        for (unsigned char ch : said) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << int(ch);
    }
}

// Also the baseline for the hostile cases: the untouched copy loads without a message, so a
// message there comes from the spoiling.
TEST_F(HostileContent, ShippedTablesLoadAndCameraTableMayBeLeftOut) {
    fs::path data = FreshData();
    EXPECT_EQ(LoadProblem(data), "");
    // Nothing is put in its place. A dangling link or a folder under this name is still an error,
    // as the camera cases above show.
    fs::remove(data / "camera.json");
    EXPECT_EQ(LoadProblem(data), "");
}

}  // namespace
}  // namespace pf
