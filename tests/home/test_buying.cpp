// Buying pawns and cells with the HUD's buttons: prices, their steps by level, and
// refusals that change nothing.

#include "HomeFixture.h"
#include "economy/DataHandler.h"
#include "economy/SaveKeys.h"
#include "engine/ui/Text.h"
#include "home/GridManager.h"
#include "ui/UIManager.h"

namespace pf::hometest {
namespace {

using Buying = HomeFixture;

TEST_F(Buying, FirstLaunchSavesTheStartingBoardAndShowsIt) {
    Show();
    // Nothing was planted, so the game writes its own starting board, one level 1 pawn on cell 0.
    // The two objects checked below are that pawn and the king, who is shown but is not part of
    // the saved board.
    EXPECT_EQ(SavedBoard(), (std::vector<Pawn>{{0, 1}}));
    EXPECT_EQ(home.grid->GridObject.size(), size_t(Authored().UnLockGridCount));
    // Pawns in board order, the king last.
    ASSERT_EQ(home.grid->PlayerObject.size(), 2u);
    EXPECT_EQ(home.grid->PlayerObject.back()->tag, "Player2Boss");
    const auto shown = EventsNamed("home");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["balance"], Authored().TotalCoin);
    EXPECT_EQ(shown[0]["board"], Json::parse(R"([{"cell": 0, "level": 1}])"));
    EXPECT_EQ(home.ui->CoinTxt->text, std::to_string(Authored().TotalCoin));
}

TEST_F(Buying, PawnPricesRiseByTheStepOfTheLevelAtPurchase) {
    struct Case {
        int level;
        int step;
    } cases[] = {{1, 5}, {7, 10}, {15, 15}, {60, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        save::CurrentLevel.Set(c.level);
        // Six open cells leave room for the three pawns bought below, so no purchase is refused
        // for a full board.
        save::UnlockGridCount.Set(6);
        save::DiamondValue.Set(1000);
        save::NewPawnValue.Set(50);
        // A planted empty list is not the same as no saved board: it stays empty instead of
        // getting the starting pawn, so the first purchase lands on cell 0.
        PlantBoard({});
        Restart();
        int balance = 1000;
        for (int k = 0; k < 3; ++k) {
            // Each purchase raises the price by the level's step. At level 7 the step is 10, so
            // the prices are 50, 60 and 70 and the balance goes 950, 890, 820.
            const int price = 50 + k * c.step;
            EXPECT_EQ(home.ui->pawnPriceText->text, std::to_string(price));
            TapPawnButton();
            balance -= price;
            EXPECT_EQ(DataHandler::DiamondValue(), balance);
            // Events of earlier cases are still in the list, so the newest purchase is the last
            // one.
            const Json buy = EventsNamed("buy").back();
            EXPECT_EQ(buy["price"], price);
            EXPECT_EQ(buy["balance"], balance);
            EXPECT_EQ(buy["cell"], k);
        }
        EXPECT_EQ(SavedBoard(), (std::vector<Pawn>{{0, 1}, {1, 1}, {2, 1}}));
    }
}

// A row covers the levels up to and including its own. Level 3 falls under the row for 5 and gives
// 10, level 7 under the row for 10 and gives 20; level 11 is past the last row and gives 0, so the
// price would stop rising.
TEST_F(Buying, PriceStepIsTheFirstRowAtOrAboveTheLevel) {
    Show();
    home.grid->pawnUpgradeSettings = {{"", 5, 10}, {"", 10, 20}};
    EXPECT_EQ(home.grid->GiveMeIncrementPricePawn(3), 10);
    EXPECT_EQ(home.grid->GiveMeIncrementPricePawn(7), 20);
    EXPECT_EQ(home.grid->GiveMeIncrementPricePawn(11), 0);
}

// Each case breaks one condition and leaves the others satisfied, so the reason given can only be
// the one under test. The cell without coins is at level 2, for example, where a fourth cell is
// allowed.
TEST_F(Buying, RefusedPurchasesTakeNoCoinsAndChangeNothing) {
    struct Case {
        const char* name;
        int level, coins, cells;
        std::vector<Pawn> board;
        bool cellButton;
        const char* why;
    } cases[] = {
        {"pawn without coins", 1, 49, 3, {{0, 1}}, false, "coins"},
        {"pawn on a full board", 1, 1000, 3, {{0, 1}, {1, 2}, {2, 1}}, false, "full"},
        {"cell above the allowance", 1, 1000, 3, {}, true, "level"},
        {"cell without coins", 2, 99, 3, {}, true, "coins"},
        {"cell when all are open", 15, 100000, 15, {}, true, "full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        save::CurrentLevel.Set(c.level);
        save::DiamondValue.Set(c.coins);
        save::UnlockGridCount.Set(c.cells);
        PlantBoard(c.board);
        Restart();
        // Taken after the restart, so anything the scene saves while loading is already included
        // and only the tap can make a difference.
        const Snapshot before = Saved();
        // Drops the refusals of earlier cases, so that exactly one is expected below.
        events.clear();
        c.cellButton ? TapCellButton() : TapPawnButton();
        EXPECT_EQ(Saved(), before);
        EXPECT_TRUE(EventsNamed("buy").empty());
        const auto refused = EventsNamed("refused");
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(refused[0]["what"], c.cellButton ? "cell" : "pawn");
        EXPECT_EQ(refused[0]["why"], c.why);
    }
}

TEST_F(Buying, CellButtonShowsPriceLockWithLevelOrFullBoard) {
    struct Case {
        int level, cells;
        CellButton look;
        const char* lockText;
    } cases[] = {
        {1, 3, CellButton::Locked, "LV. 2"},
        {2, 3, CellButton::Buy, nullptr},
        {4, 5, CellButton::Locked, "LV. 5"},
        {15, 15, CellButton::Full, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.cells << " cells");
        save::CurrentLevel.Set(c.level);
        save::UnlockGridCount.Set(c.cells);
        Restart();
        // The three looks exclude each other: for every case just one of the lock, buy and full
        // objects is active.
        EXPECT_EQ(home.grid->cellButton(), c.look);
        EXPECT_EQ(home.ui->lockGridObject->activeSelf(), c.look == CellButton::Locked);
        EXPECT_EQ(home.ui->UnlockGridObject->activeSelf(), c.look == CellButton::Buy);
        EXPECT_EQ(home.ui->lockImageObject->activeSelf(), c.look == CellButton::Full);
        if (c.lockText) {
            EXPECT_EQ(home.ui->lockGridText->text, c.lockText);
        }
    }
    // The next cell's level is the row after the last one reached.
    home.data->mainGrid.AvailableGridbasedonlevel = {{3, 4}, {8, 6}};
    // Level 5 has reached the row for 3, which allows 4 cells, and 4 are open. The next row is for
    // level 8, so that is the level shown. The running scene picks up the new values within one
    // frame, without a restart.
    save::CurrentLevel.Set(5);
    save::UnlockGridCount.Set(4);
    Frames(1);
    EXPECT_EQ(home.ui->lockGridText->text, "LV. 8");
}

TEST_F(Buying, BoughtCellOpensTheNextCellAndRaisesItsPrice) {
    save::CurrentLevel.Set(2);
    save::DiamondValue.Set(500);
    Show();
    // Read before the tap, because buying replaces it with the next price.
    const int price = home.grid->NewGridValue();
    TapCellButton();
    EXPECT_EQ(home.data->UnlockGridCount(), 4);
    EXPECT_EQ(home.grid->GridObject.size(), 4u);
    EXPECT_EQ(DataHandler::DiamondValue(), 500 - price);
    EXPECT_EQ(home.grid->NewGridValue(), price + home.grid->GiveMeIncrementPriceGrid(2));
    const Json buy = EventsNamed("buy").back();
    EXPECT_EQ(buy["what"], "cell");
    // Cells count from 0: with three open, the new one is number 3.
    EXPECT_EQ(buy["cell"], 3);
    // Level 2 allows four: the button locks again.
    EXPECT_EQ(home.grid->cellButton(), CellButton::Locked);
}

}  // namespace
}  // namespace pf::hometest
