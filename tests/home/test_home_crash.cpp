// A purchase is saved whole or not at all: a child process buys pawns and cells as
// fast as the buttons allow and is killed with SIGKILL at random moments; after each
// kill the coins, the goods and the next prices must agree.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "HomeFixture.h"
#include "economy/DataHandler.h"
#include "economy/SaveKeys.h"
#include "engine/prefs/PlayerPrefs.h"
#include "home/GridManager.h"

namespace pf::hometest {
namespace {

using Crash = HomeFixture;

constexpr int kStartCoins = 1000000;

// Sum of the first n prices of a track that starts at `first` and rises by `step`.
int64_t Spent(int n, int first, int step) {
    return int64_t(n) * first + int64_t(step) * n * (n - 1) / 2;
}

TEST_F(Crash, KillRightAfterABuyKeepsItWholeOrNotAtAll) {
    save::CurrentLevel.Set(15);  // every cell allowed; steady price steps
    save::DiamondValue.Set(kStartCoins);
    PlantBoard({});
    PlayerPrefs::Close();
    const int pawnFirst = Authored().startPawnvalue, cellFirst = Authored().startGridvalue;

    std::mt19937 rng(11);
    for (int run = 0; run < 8; ++run) {
        const int delayUs = std::uniform_int_distribution<int>(2000, 60000)(rng);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The buyer: taps whatever it can buy until the board is full.
            PlayerPrefs::Open(dir);
            Show();
            for (int i = 0; i < 200; ++i) {
                if (home.grid->FreeCell() >= 0)
                    TapPawnButton();
                else
                    TapCellButton();
            }
            _exit(0);
        }
        usleep(useconds_t(delayUs));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);

        ASSERT_TRUE(PlayerPrefs::Open(dir));
        Show();
        const int pawns = int(ShownBoard().size());
        const int cellsBought = home.data->UnlockGridCount() - Authored().UnLockGridCount;
        SCOPED_TRACE(testing::Message() << "run " << run << ": " << pawns << " pawns, " << cellsBought
                                        << " cells bought, killed after " << delayUs << " us");
        const int pawnStep = home.grid->GiveMeIncrementPricePawn(15);
        const int cellStep = home.grid->GiveMeIncrementPriceGrid(15);
        EXPECT_EQ(home.grid->NewPawnValue(), pawnFirst + pawns * pawnStep);
        EXPECT_EQ(home.grid->NewGridValue(), cellFirst + cellsBought * cellStep);
        EXPECT_EQ(DataHandler::DiamondValue(),
                  kStartCoins - Spent(pawns, pawnFirst, pawnStep) - Spent(cellsBought, cellFirst, cellStep));
        scene.reset();
        PlayerPrefs::Close();
    }
    ASSERT_TRUE(PlayerPrefs::Open(dir));
}

}  // namespace
}  // namespace pf::hometest
