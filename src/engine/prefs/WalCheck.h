#pragma once
// Looks at a store's write-ahead log before SQLite does. SQLite replays the log up to the
// first frame that fails its checksum and drops everything after it without a word, then
// reuses or deletes the file; a commit that lies beyond a damaged frame is lost that way.
// A torn last frame (a process killed mid-write) is normal and is not damage: only a complete
// commit frame of the log's current generation after the break is.

#include <cstdint>
#include <filesystem>
#include <string>

namespace pf {

class WalCheck {
  public:
    struct Report {
        bool damaged = false;
        std::string problem;  // one line, when damaged
        int64_t frames = 0;   // complete frames in the file
        int64_t validFrames = 0;
        int64_t lostCommits = 0;
    };

    // A missing or empty file is a healthy, empty log. I/O errors are reported as damage:
    // the file cannot be trusted to replay.
    static Report Inspect(const std::filesystem::path& wal);
};

}  // namespace pf
