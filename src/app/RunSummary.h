#pragma once
// Pieces of the summary line a run prints when it ends.

#include <nlohmann/json.hpp>

namespace pf {

struct HomeScene;

// What a home visit leaves behind: the balance, the level, the cells and the board.
nlohmann::json HomeSummary(const HomeScene& home);

// The process's peak resident memory so far, in megabytes.
double PeakResidentMb();

}  // namespace pf
