// The level tables are checked on load: each bad value stops the start with the file,
// the place and the problem.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/ContentPatch.h"

namespace pf::levelstest {
namespace {

using nlohmann::json;

// Each case puts one bad value into the level data and compares the start of the complaint. Some
// values are wrong by themselves, such as an empty list; others only clash with the rest of the
// data, such as a single fixed barrier for a level of two islands.
TEST(LevelContent, EveryRuleOfTheLevelTablesIsCheckedOnLoad) {
    // A chain that is valid in itself, so only the rule on its length can refuse it. Level 30
    // needs 2 wins and has one island here. Row 27 would do for level 27, which needs one win, but
    // it is among the rows drawn for levels past 30, and those need 5.
    const json oneIsland = json::parse(R"([
      {"LevelMapIndex": 0, "LevelMapsSizePos": [{"MapSizeIndex": 0, "LevelMapPositions": [0]}]}])");
    struct Case {
        // A JSON pointer to the value that is replaced, with list places counted from 0. It may
        // also name a member that is not there: "/bridge" adds one, and the complaint then names
        // the root, "/", as the place.
        const char* pointer;
        // Many values sit right on the edge of their rule. The row before startIndex 29 also
        // starts at 29, so an equal start is refused: of two rows with the same start, the lookup
        // by level would only ever reach the later one. In the same way, index 4 is the first one
        // past the four maps and the four sizes.
        json value;
        // Some messages stop early, as after "must be one of", so that the list of names or the
        // limit that follows can change without touching the test.
        const char* message;  // "file: pointer: problem", or its start
    } cases[] = {
        {"/RoundDetailsG4", json::array(), "data/levels.json: /RoundDetailsG4: must not be empty"},
        {"/RoundDetailsG4/2/startIndex", 29,
         "data/levels.json: /RoundDetailsG4/2/startIndex: must be above the row before (29), got 29"},
        {"/RoundDetailsG4/0/continousRound", 0,
         "data/levels.json: /RoundDetailsG4/0/continousRound: must be between 1 and 20"},
        {"/ManualLevelsGroup/3/levelmap", json::array(),
         "data/levels.json: /ManualLevelsGroup/3/levelmap: must not be empty"},
        {"/ManualLevelsGroup/3/levelmap/0/LevelMapsSizePos", json::array(),
         "data/levels.json: /ManualLevelsGroup/3/levelmap/0/LevelMapsSizePos: must not be empty"},
        {"/ManualLevelsGroup/3/levelmap/0/LevelMapsSizePos/0/LevelMapPositions", json::array(),
         "data/levels.json: /ManualLevelsGroup/3/levelmap/0/LevelMapsSizePos/0/LevelMapPositions: must not "
         "be empty"},
        {"/ManualLevelsGroup/3/levelmap/0/LevelMapsSizePos/0/LevelMapPositions/0", 9,
         "data/levels.json: /ManualLevelsGroup/3/levelmap/0/LevelMapsSizePos/0/LevelMapPositions/0: must "
         "index into LevelPrefab"},
        {"/ManualLevelsGroup/3/levelmap/0/LevelMapIndex", 4,
         "data/levels.json: /ManualLevelsGroup/3/levelmap/0/LevelMapIndex: must index into MapLevelObject"},
        {"/ManualLevelsGroup/3/levelmap/0/LevelMapsSizePos/0/MapSizeIndex", 4,
         "data/levels.json: /ManualLevelsGroup/3/levelmap/0/LevelMapsSizePos/0/MapSizeIndex: must be between "
         "0 and 3"},
        {"/ManualLevelsGroup/6/levelmapFixedbarrier", json::array({0}),
         "data/levels.json: /ManualLevelsGroup/6/levelmapFixedbarrier: must have a barrier type for each of "
         "the 2 islands, got 1"},
        {"/ManualLevelsGroup/3/levelmapFixedbarrier/0", 4,
         "data/levels.json: /ManualLevelsGroup/3/levelmapFixedbarrier/0: must be between 0 and 3"},
        {"/ManualLevelsGroup/12/levelmapbarrier", json::array(),
         "data/levels.json: /ManualLevelsGroup/12/levelmapbarrier: must not be empty"},
        {"/ManualLevelsGroup/30/levelmap", oneIsland,
         "data/levels.json: /ManualLevelsGroup/30/levelmap: level 30 needs 2 round wins but the chain has 1 "
         "islands"},
        {"/ManualLevelsGroupG1/27/levelmap", oneIsland,
         "data/levels.json: /ManualLevelsGroupG1/27/levelmap: the levels past 30 needs 5 round wins but the "
         "chain has 1 islands"},
        {"/ManualLevelsGroupG1", json::array({1, 2, 3, 4}),
         "data/levels.json: /ManualLevelsGroupG1: must have at least 5 level tables, got 4"},
        {"/MapLevelObject/1/barriers/2/moving", json::array(),
         "data/levels.json: /MapLevelObject/1/barriers/2/moving: must not be empty"},
        {"/MapLevelObject/1/barriers/2/moving/0", 999,
         "data/levels.json: /MapLevelObject/1/barriers/2/moving/0: must index into barrierObjects"},
        {"/MapLevelObject/0/barriers/0/box/0", 24,
         "data/levels.json: /MapLevelObject/0/barriers/0/box/0: barrier \"crates XL\" must stand on the S "
         "island"},
        {"/MapLevelObject/0/barriers", json::array({json::object()}),
         "data/levels.json: /MapLevelObject/0/barriers: must list the barriers of the four sizes"},
        {"/MapLevelObject/0/scale", json::array({1, 1.2}),
         "data/levels.json: /MapLevelObject/0/scale: a disc scales alike"},
        {"/MapLevelObject/3/scale", json::array({1.5, 1}),
         "data/levels.json: /MapLevelObject/3/scale: the home formation must fit the S island"},
        {"/MapLevelObject/0/shape", "star", "data/levels.json: /MapLevelObject/0/shape: must be one of"},
        {"/levelSizePosition/2/levelMapsSizes/0", 7,
         "data/levels.json: /levelSizePosition/2/levelMapsSizes/0: must be at least the island's length "
         "along z"},
        {"/levelSizePosition/1/levelMapsSpeed", json::array({1, 2, 3}),
         "data/levels.json: /levelSizePosition/1/levelMapsSpeed: must have the same length as"},
        {"/levelSizePosition", json::array(),
         "data/levels.json: /levelSizePosition: must have the same length as"},
        {"/barrierObjects/0/parts/0/position", json::array({0, -1, 0}),
         "data/levels.json: /barrierObjects/0/parts/0/position: height must be 0 to 2"},
        {"/barrierObjects/2/parts/0/maxpos", -2,
         "data/levels.json: /barrierObjects/2/parts/0/maxpos: must be above minpos"},
        {"/CharacterDaimondWinPointsG1/3", -1,
         "data/levels.json: /CharacterDaimondWinPointsG1/3: must be between 0 and"},
        {"/kingSpawnPositionsOffsetForMapSize", json::array({{0, 0, 0}}),
         "data/levels.json: /kingSpawnPositionsOffsetForMapSize: must have one offset per map size (4), got "
         "1"},
        {"/bridge", 1, "data/levels.json: /: unknown member \"bridge\""},
    };
    // One patcher serves all the cases, so no change may outlast its own call. If RoundDetailsG4
    // stayed empty after the first case, the second could not get its complaint about row 2.
    testsupport::ContentPatch patch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        const std::string problem = patch.Problem("levels.json", c.pointer, c.value);
        // Problem() gives an empty text when the data loaded, which means that the rule is not
        // enforced. The check does not stop the loop, so one run lists every rule that fails.
        EXPECT_FALSE(problem.empty()) << "loaded without a complaint";
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // test for a prefix; a message found further in does not count.
        EXPECT_EQ(problem.rfind(c.message, 0), 0u) << problem;
    }
}

}  // namespace
}  // namespace pf::levelstest
