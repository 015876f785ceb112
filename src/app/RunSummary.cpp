/*
 * Gathers end-of-run figures: the home's state as JSON, and the peak memory the kernel reports for
 * this process.
 */
#include "app/RunSummary.h"

#include <sys/resource.h>

#include "app/HomeScene.h"
#include "economy/DataHandler.h"
#include "home/GridManager.h"

namespace pf {

nlohmann::json HomeSummary(const HomeScene& home) {
    nlohmann::json board = nlohmann::json::array();
    // Starting from an explicit array makes an empty board print as [] rather than null.
    for (const GridManager::BoardCell& b : home.grid->Board()) board.push_back({{"cell", b.cell}, {"level", b.level}});
    return {{"balance", DataHandler::DiamondValue()},
            {"level", home.grid->currentLevel()},
            {"cells", home.data->UnlockGridCount()},
            {"board", board}};
}

double PeakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

}  // namespace pf
