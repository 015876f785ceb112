#pragma once
// A fresh install for a test: the saved settings in a new scratch folder, the clock,
// the globals and the random draws reset, and the game's own tables loaded.
//   ASSERT_EQ(OpenScratchGame(seed, dir, content), "");  ...  CloseScratchGame(dir);

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/GameScene.h"
#include "engine/content/ContentDir.h"
#include "engine/content/ContentError.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "match/Globals.h"

namespace pf::test {

// Empty on success, else what could not be opened or read.
inline std::string OpenScratchGame(uint64_t seed, std::filesystem::path& dir, GameContent& content) {
    char tmpl[] = "/tmp/pawnfall-test-XXXXXX";
    if (!mkdtemp(tmpl)) return "no scratch folder";
    dir = tmpl;
    if (!PlayerPrefs::Open(dir)) return "saved settings unavailable in " + dir.string();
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

// Closes the settings and removes the folder; nothing when none was opened.
inline void CloseScratchGame(std::filesystem::path& dir) {
    if (dir.empty()) return;
    PlayerPrefs::Close();
    std::error_code ec;  // a folder that cannot go is left behind, not a failed test
    std::filesystem::remove_all(dir, ec);
    dir.clear();
}

}  // namespace pf::test
