#pragma once
// Saved settings in a new scratch folder, for a test; closed and removed after it.
//   ASSERT_TRUE(OpenScratchPrefs(dir));  ...  CloseScratchPrefs(dir);

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "engine/prefs/PlayerPrefs.h"

namespace pf::test {

// False when no folder could be made or the settings could not be opened in it.
inline bool OpenScratchPrefs(std::filesystem::path& dir) {
    char tmpl[] = "/tmp/pawnfall-test-XXXXXX";
    if (!mkdtemp(tmpl)) return false;
    dir = tmpl;
    return PlayerPrefs::Open(dir);
}

// Closes the settings and removes the folder; nothing when none was made.
inline void CloseScratchPrefs(std::filesystem::path& dir) {
    if (dir.empty()) return;
    PlayerPrefs::Close();
    std::error_code ec;  // a folder that cannot go is left behind, not a failed test
    std::filesystem::remove_all(dir, ec);
    dir.clear();
}

}  // namespace pf::test
