#pragma once
// Saved player settings: a small typed key/value store in one SQLite file (prefs.db).
//
// Durability. Every Set is its own committed transaction before it returns (write-through),
// in WAL mode with synchronous=NORMAL:
//   - A crash of this process (including SIGKILL) never loses a Set that returned and never
//     corrupts the file: the commit has been handed to the OS with write(), and the kernel keeps
//     it whether or not the process lives on.
//   - On power loss or an OS crash, the last Sets before the failure (those since the last WAL
//     sync at a checkpoint) may be rolled back, but the file stays consistent. synchronous=FULL
//     would close that window at the cost of an fsync on every Set (milliseconds, a visible
//     hitch on a phone-class disk), which settings are not worth.
//
// One writer. Reads come from an in-memory mirror loaded at Open and updated only after a
// commit succeeds, so a failed write (disk full, read-only) leaves the old value visible and
// the game goes on. A second process writing the same file would work from a stale mirror and
// undo the first one's progress, so a folder has one writer: Open takes an exclusive flock on
// <dir>/prefs.lock for as long as the store is open, and refuses (HeldElsewhere) when another
// process holds it. The database itself is held in SQLite's exclusive locking mode too.
//
// Saved data is untrusted:
//   - A file that is not a database, fails its quick check, is not in the game's format (UTF-16
//     text, a header that forbids writes) or whose schema is not exactly the game's (a foreign
//     trigger, view, index or table) is moved aside to prefs.db.corrupt-<unix time> (with its
//     -wal when that holds anything), reported, and a fresh store is started.
//   - A -wal whose damage would drop later commits is reported and kept: the file and the log
//     are copied aside as they were, and the store goes on with what was saved before the damage.
//   - A row whose type tag or value cannot be read, or whose value lies outside the range a
//     checked Get asks for, reads as the default and is logged once. The row stays as it is;
//     when the game sets that key, the old row is first copied to the prefs_aside table in the
//     same transaction, so nothing saved is overwritten without a copy.
//   - A folder (or file) that cannot be written is reported as such: the file is read as it is
//     if it can be, nothing is moved, and Sets are ignored with one warning.
//
// Groups. Sets made while a PlayerPrefs::Batch lives are one transaction, committed when the
// outermost batch ends: after a crash the file holds all of them or none, so a purchase that
// moves coins and goods together can never be half saved. Reads see the group's values at
// once. A Set of the group that fails rolls the whole group back when it ends, and every
// value of the group reads as before. A batch belongs to the thread that made it.
//
// Values stored under another type read as the default. Keys are case-sensitive. Before Open
// (and after Close), Gets return the default and Sets are ignored with one warning.
// All functions may be called from any thread.

#include <filesystem>
#include <string>
#include <string_view>

namespace pf {

class PlayerPrefs {
  public:
    // Opens (creating the folder and file if needed) dir/prefs.db, closing any store already
    // open. Returns true when settings were loaded (IsWritable says whether they can be saved)
    // and false when the game runs on defaults.
    static bool Open(const std::filesystem::path& dir);
    static void Close();
    static bool IsOpen();
    static bool IsWritable();

    // After an Open that returned false because another process holds the folder: one line
    // saying so. Empty otherwise.
    static std::string HeldElsewhere();

    // $XDG_DATA_HOME/pawnfall/, else $HOME/.local/share/pawnfall/.
    static std::filesystem::path DefaultDirectory();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);

    // Checked reads: a stored value outside [lo, hi] is set aside like an unreadable row.
    static int GetInt(std::string_view key, int defaultValue, int lo, int hi);
    static float GetFloat(std::string_view key, float defaultValue, float lo, float hi);

    static void SetInt(std::string_view key, int value);
    // NaN is refused (SQLite would store it as NULL, so it could not be read back).
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    // Path of the open file, empty when closed.
    static std::filesystem::path FilePath();

    // One all-or-nothing group of Sets (see the top of this file). Batches nest; only the
    // outermost one commits.
    class Batch {
      public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
};

}  // namespace pf
