// The home's and the economy's tables are checked on load: each bad value stops the
// start with the file, the place and the problem.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/ContentPatch.h"

namespace pf::hometest {
namespace {

using nlohmann::json;

// Feeds one wrong value at a time into a content table and compares the load's complaint with the
// expected text. The rows cover four tables: home.json, board.json, shop.json and economy.json.
// Besides plain ranges they cover rules between entries, such as rows that must rise, cells that
// must stand apart and lists of equal length.
TEST(HomeContent, EveryRuleOfTheTablesIsCheckedOnLoad) {
    // "Above the row before" is strict while "not below" lets equal values through: levelIndex 2
    // after a row with 2 is refused for being equal, but availableMaxGrid 4 is refused only
    // because the row before holds more.
    struct Case {
        const char* file;
        // A JSON pointer into the file: "/AvailableGrids/2/1" is the second number, the height, of
        // the third cell. "/extra" names a member that is not there yet, which is why its
        // complaint is expected at "/", the object that would hold it.
        const char* pointer;
        // A braced list of numbers becomes a JSON array, and doubled braces an array inside an
        // array: {{0, 0, 0}} is one entry of three numbers, hence the "got 1" in that row's
        // message.
        json value;
        const char* message;  // "file: pointer: problem", or its start
    } cases[] = {
        {"home.json",
         "/AvailableGrids/3",
         {4.1, 0, -0.6},
         "data/home.json: /AvailableGrids/3: must stand on the island"},
        {"home.json",
         "/AvailableGrids/1",
         {0.2, 0, -0.6},
         "data/home.json: /AvailableGrids/1: must be apart from cell 0"},
        {"home.json", "/AvailableGrids/2/1", 0.3,
         "data/home.json: /AvailableGrids/2/1: must be 0 (the island top)"},
        {"home.json", "/AvailableGrids", json::array(), "data/home.json: /AvailableGrids: must not be empty"},
        {"home.json", "/AvailableGridbasedonlevel/2/levelIndex", 2,
         "data/home.json: /AvailableGridbasedonlevel/2/levelIndex: must be above the row before (2), got 2"},
        {"home.json", "/AvailableGridbasedonlevel/3/availableMaxGrid", 4,
         "data/home.json: /AvailableGridbasedonlevel/3/availableMaxGrid: must not be below the row before"},
        {"home.json", "/AvailableGridbasedonlevel/0/availableMaxGrid", 16,
         "data/home.json: /AvailableGridbasedonlevel/0/availableMaxGrid: must be between 1 and 15, got 16"},
        {"home.json", "/PawnGrids/0/cell", 5,
         "data/home.json: /PawnGrids/0/cell: must index into the cells unlocked at first"},
        {"home.json", "/PawnGrids/0/CurrentSkill", 8,
         "data/home.json: /PawnGrids/0/CurrentSkill: must be between 1 and 7"},
        {"home.json", "/pawnUpgradeSettings/1/LevelIndex", 5,
         "data/home.json: /pawnUpgradeSettings/1/LevelIndex: must be above the row before"},
        {"home.json", "/pawnUpgradeSettings/0/IncreamentPrice", -5,
         "data/home.json: /pawnUpgradeSettings/0/IncreamentPrice: must be between 0 and"},
        {"home.json",
         "/CharacterPawnsoffsetsStart",
         {{0, 0, 0}},
         "data/home.json: /CharacterPawnsoffsetsStart: must have an entry for every model tier 0 to 7, got "
         "1"},
        {"home.json",
         "/kingPosition",
         {0, 0.16, -0.7},
         "data/home.json: /kingPosition: must be apart from the cells"},
        {"home.json", "/extra", 1, "data/home.json: /: unknown member \"extra\""},
        {"board.json", "/startPawnvalue", 0, "data/board.json: /startPawnvalue: must be between 1 and"},
        {"shop.json", "/ShopItemPacks/0/itempacks/0/itempacks/1/ItemDataSaveName", "DiamondValue",
         "data/shop.json: /ShopItemPacks/0/itempacks/0/itempacks/1/ItemDataSaveName: is a key the game saves "
         "for itself"},
        {"shop.json", "/ShopItemPacks/0/itempacks/0/itempacks/1/ItemDataSaveName", "BonusLevelCurrent12",
         "data/shop.json: /ShopItemPacks/0/itempacks/0/itempacks/1/ItemDataSaveName: is a key the game saves "
         "for itself"},
        {"economy.json", "/themeArrivingSystem/1/themeIndex", 9,
         "data/economy.json: /themeArrivingSystem/1/themeIndex: must index into worlds"},
        {"economy.json", "/diamondSetup/2/levelIndex", 1,
         "data/economy.json: /diamondSetup/2/levelIndex: must be above the row before"},
        {"economy.json", "/upgrades/DragForceValue/0", 18,
         "data/economy.json: /upgrades/DragForceValue/0: must be the starting value 19"},
        {"economy.json",
         "/upgrades/PointDragAmount",
         {0, 400},
         "data/economy.json: /upgrades/PointDragAmount: must have the same length as "
         "/upgrades/DragForceAmount"},
        {"economy.json",
         "/worlds/0/bgColor",
         {0.5, 0.5, 0.5},
         "data/economy.json: /worlds/0/bgColor: must be a colour"},
        {"economy.json", "/worlds/0/sky", 1, "data/economy.json: /worlds/0: unknown member \"sky\""},
    };
    // One patch object serves all the rows, and each row expects only its own fault. A changed
    // value must therefore not carry over: the row that empties AvailableGrids is followed by rows
    // about other tables.
    testsupport::ContentPatch patch;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.pointer);
        const std::string problem = patch.Problem(c.file, c.pointer, c.value);
        // An empty string means the load found nothing wrong. The check below would fail too, but
        // this one says why.
        EXPECT_FALSE(problem.empty()) << "loaded without a complaint";
        // rfind with position 0 can match only at the very start, so this is a prefix test. A
        // message ending in "must be between 0 and" thus passes whatever upper limit follows.
        EXPECT_EQ(problem.rfind(c.message, 0), 0u) << problem;
    }
}

}  // namespace
}  // namespace pf::hometest
