// The saved board: read from text written by hand, bad boards that must not cost the
// army, the designer's test board, and progress surviving a restart.

#include <fstream>
#include <sstream>

#include "HomeFixture.h"
#include "economy/DataHandler.h"
#include "economy/SaveKeys.h"
#include "engine/prefs/PlayerPrefs.h"
#include "home/GridManager.h"

namespace pf::hometest {
namespace {

using SavedBoards = HomeFixture;

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

TEST_F(SavedBoards, BoardWrittenByHandIsReadAndOtherMembersAreIgnored) {
    const std::string text = ReadText(PAWNFALL_TEST_FIXTURES "/home/board-by-hand.json");
    ASSERT_FALSE(text.empty());
    save::PawnsPositions.Set(text);
    Show();
    EXPECT_EQ(ShownBoard(), (std::vector<Pawn>{{2, 3}, {0, 1}, {1, 2}}));
    ASSERT_EQ(home.grid->PlayerObject.size(), 4u);
    // Nothing was wrong with it: nothing kept aside, nothing rewritten.
    EXPECT_FALSE(PlayerPrefs::HasKey("PawnsPositionsUnreadable1"));
    EXPECT_EQ(save::PawnsPositions.Get(), text);
}

TEST_F(SavedBoards, BadBoardsKeepTheirGoodRecordsAndSetTheTextAside) {
    auto with = [](std::vector<Pawn> pawns, auto edit) {
        Json a = Json::parse(BoardJson(pawns));
        edit(a);
        return a.dump();
    };
    struct Case {
        const char* name;
        std::string text;
        int storedCells;
        std::vector<Pawn> stands;
    } cases[] = {
        {"not JSON", R"([{"ObjectPosition": {"x": 0,)", 3, {{0, 1}}},
        {"not an array", R"({"CurrentSkill": 1})", 3, {{0, 1}}},
        {"two pawns on one cell", BoardJson({{0, 1}, {0, 2}, {1, 1}}), 3, {{0, 1}, {1, 1}}},
        {"levels out of range", BoardJson({{0, 0}, {1, 99}, {2, 3}}), 3, {{2, 3}}},
        {"more pawns than cells", BoardJson({{0, 1}, {1, 1}, {2, 1}, {3, 1}}), 3, {{0, 1}, {1, 1}, {2, 1}}},
        {"cell count below range", BoardJson({{0, 1}, {1, 1}}), -4, {{0, 1}}},
        {"off-cell position",
         with({{0, 1}, {1, 2}}, [](Json& a) { a[0]["ObjectPosition"]["x"] = 0.5; }),
         3,
         {{1, 2}}},
        {"unreadable records",
         with({{0, 1}, {1, 2}, {2, 1}},
              [](Json& a) {
                  a[0]["ObjectPosition"]["x"] = "0";
                  a[1].erase("CurrentSkill");
                  a.push_back(7);
              }),
         3,
         {{2, 1}}},
    };
    int kept = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        save::PawnsPositions.Set(c.text);
        save::UnlockGridCount.Set(c.storedCells);
        Restart();
        EXPECT_EQ(ShownBoard(), c.stands);
        // The text as it was is kept under its own key; the cleaned board is what is saved now.
        ++kept;
        EXPECT_EQ(PlayerPrefs::GetString(save::PawnsPositionsUnreadableKey(kept)), c.text);
        EXPECT_EQ(SavedBoard(), c.stands);
        // The game goes on: the board takes a new pawn as usual.
        save::DiamondValue.Set(1000);
        const size_t before = ShownBoard().size();
        if (home.grid->FreeCell() >= 0) {
            TapPawnButton();
            EXPECT_EQ(ShownBoard().size(), before + 1);
        }
    }
    // A bad cell count alone is not rewritten; the board beside it is read against the
    // nearest count that can be.
    save::UnlockGridCount.Set(99);
    PlantBoard({{0, 1}, {14, 2}});
    Restart();
    EXPECT_EQ(ShownBoard(), (std::vector<Pawn>{{0, 1}, {14, 2}}));
    EXPECT_EQ(save::UnlockGridCount.Get(), 99);
    EXPECT_FALSE(PlayerPrefs::HasKey(save::PawnsPositionsUnreadableKey(kept + 1)));
}

TEST_F(SavedBoards, EachSkippedRecordIsNamedWithWhatIsWrong) {
    Show();
    auto level = [](Json value) {
        Json a = Json::parse(BoardJson({{0, 1}}));
        a[0]["CurrentSkill"] = value;
        return a.dump();
    };
    struct Case {
        std::string text;
        std::string problem;
    } cases[] = {
        {level(99), "record 0: level 99 is outside 1 to 7"},
        {level(-1), "record 0: level -1 is outside 1 to 7"},
        {level(3000000000LL), "record 0: \"CurrentSkill\" is not an integer"},
        // Read as a signed number it would wrap to -5.
        {level(18446744073709551611ULL), "record 0: \"CurrentSkill\" is not an integer"},
        {level(1.5), "record 0: \"CurrentSkill\" is not an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const DataHandler::BoardRead r = home.data->ReadBoard(c.text);
        EXPECT_TRUE(r.pawns.empty());
        EXPECT_EQ(r.problems, std::vector<std::string>{c.problem});
    }
}

TEST_F(SavedBoards, DesignersTestBoardNeverWritesOverThePlayersBoard) {
    PlantBoard({{0, 2}});
    const std::string players = save::PawnsPositions.Get();
    Build();
    home.data->isTest = true;
    home.data->PawnGridsTest = {{home.data->mainGrid.AvailableGrids[1], Vec3(0.f), 4}};
    Settle();
    EXPECT_EQ(ShownBoard(), (std::vector<Pawn>{{1, 4}}));
    save::DiamondValue.Set(1000);
    TapPawnButton();
    EXPECT_EQ(ShownBoard().size(), 2u);
    EXPECT_EQ(save::PawnsPositions.Get(), players);
}

TEST_F(SavedBoards, ProgressSurvivesARestart) {
    save::CurrentLevel.Set(3);
    save::DiamondValue.Set(400);
    Show();
    TapPawnButton();  // cell 1
    TapPawnButton();  // cell 2
    DragPawn(1, 0);   // 1 + 1 on cell 0
    DragPawn(2, 1);   // moved to cell 1
    TapCellButton();
    const Snapshot before = Saved();
    const std::vector<Pawn> board = ShownBoard();
    EXPECT_EQ(board, (std::vector<Pawn>{{1, 1}, {0, 2}}));
    Restart();
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(ShownBoard(), board);
    EXPECT_EQ(home.grid->GridObject.size(), 4u);
}

}  // namespace
}  // namespace pf::hometest
