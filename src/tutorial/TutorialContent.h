#pragma once
// Reads tutorial.json (the first-run tutorial arena) with every value range-checked.

#include "tutorial/TutorialTables.h"

namespace pf {

class ContentDir;

TutorialTables LoadTutorialTables(ContentDir& dir);

}  // namespace pf
