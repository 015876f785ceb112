#pragma once
// The files of a store on disk: prefs.db, its write-ahead log (-wal) and the log's index
// (-shm). A store that cannot be used is kept, never deleted: it is moved or copied aside to
// prefs.db.corrupt-<unix time>[-n], with its log when the log holds anything. The index is
// derived data that SQLite rebuilds, so it is removed rather than kept.

#include <filesystem>

namespace pf {

class StoreFiles {
  public:
    static std::filesystem::path Wal(const std::filesystem::path& file);
    static std::filesystem::path Shm(const std::filesystem::path& file);

    // True when the path exists and holds at least one byte.
    static bool HasBytes(const std::filesystem::path& p);

    // Moves the file (and its log if keepWal) aside; whatever is left of the log and its
    // index is removed. Returns the new name of the file, or empty (logged) on failure.
    static std::filesystem::path MoveAside(const std::filesystem::path& file, bool keepWal);

    // Copies the file and its log aside, leaving both in place. Returns the new name or empty.
    static std::filesystem::path CopyAside(const std::filesystem::path& file);

    // Moves a log that has no store beside it aside, under the name a store would have.
    static std::filesystem::path MoveOrphanWalAside(const std::filesystem::path& file);

    // Removes the log's index; only safe while this process holds the folder's lock.
    static void RemoveShm(const std::filesystem::path& file);
};

}  // namespace pf
