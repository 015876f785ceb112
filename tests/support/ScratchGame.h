#pragma once
// A fresh install for a test: the saved settings in a new scratch folder, the clock,
// the globals and the random draws reset, and the game's own tables loaded.
//   ASSERT_EQ(OpenScratchGame(seed, dir, content), "");  ...  CloseScratchPrefs(dir);

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/GameScene.h"
#include "engine/content/ContentDir.h"
#include "engine/content/ContentError.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "match/Globals.h"
#include "support/ScratchPrefs.h"

namespace pf::test {

// Empty on success, else what could not be opened or read.
inline std::string OpenScratchGame(uint64_t seed, std::filesystem::path& dir, GameContent& content) {
    if (!OpenScratchPrefs(dir)) return "no scratch folder with saved settings";
    Time::Reset();
    ResetGlobals();
    Random::InitState(seed);
    try {
        ContentDir data(PAWNFALL_CONTENT_DIR);
        content = GameContent::Load(data);
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

}  // namespace pf::test
