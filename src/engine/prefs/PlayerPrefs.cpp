// Index:
//   [STATE]    the open connection, its statements, the folder's lock and the in-memory mirror
//   [CHECKING] opening a file without changing it, checking it and loading its rows
//   [OPENING]  the writable and the read-only store, setting aside what cannot be used
//   [API]      the static PlayerPrefs functions
//   [BATCH]    all-or-nothing groups of Sets

#include "engine/prefs/PlayerPrefs.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsLock.h"
#include "engine/prefs/StoreFiles.h"
#include "engine/prefs/WalCheck.h"

namespace fs = std::filesystem;

namespace pf {
namespace {

// ---------------------------------------------------------------------------------------------
// [STATE]
// ---------------------------------------------------------------------------------------------

// Type tags as stored in the file; never renumber them, saved files depend on them.
enum Tag : int { TagInt = 1, TagFloat = 2, TagString = 3 };

// The game's tables. SQLite keeps "CREATE TABLE " + these in sqlite_schema, whatever clauses
// like IF NOT EXISTS the statement had.
constexpr const char* kPrefsTable = "prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
// Rows set aside before the game overwrote them: never read by the game, kept for a person.
constexpr const char* kAsideTable =
    "prefs_aside (key TEXT NOT NULL, type, value, problem TEXT NOT NULL, saved_at INTEGER NOT NULL)";

// A row that exists but cannot be used: HasKey sees it, every Get returns the default, and the
// row is copied to prefs_aside before the game replaces it.
struct Unreadable {
    std::string problem;
};
using Value = std::variant<Unreadable, int, float, std::string>;

struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

struct State {
    std::mutex mutex;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* copyAside = nullptr;  // prepared the first time a row is set aside
    PrefsLock lock;
    fs::path file;
    ValueMap values;
    bool open = false;           // values were loaded; a read-only store has no connection
    bool writable = false;       // db is open for writes
    std::string whyNotWritable;  // for the warning of the first ignored set
    std::string heldElsewhere;
    bool warnedUnsaved = false;
    // The open batch: nesting depth, whether its transaction began, whether one of its Sets
    // failed, and each key's value from before the batch (none: it had no row).
    int batchDepth = 0;
    bool batchOpen = false;
    bool batchFailed = false;
    std::vector<std::pair<std::string, std::optional<Value>>> undo;

    void CloseDb() {
        // Closing with a batch open rolls its transaction back; the mirror goes with it.
        batchOpen = false;
        undo.clear();
        sqlite3_finalize(upsert);
        upsert = nullptr;
        sqlite3_finalize(copyAside);
        copyAside = nullptr;
        sqlite3_close(db);
        db = nullptr;
    }
    void Reset() {
        CloseDb();
        lock.Release();
        values.clear();
        file.clear();
        open = false;
        writable = false;
        whyNotWritable.clear();
        heldElsewhere.clear();
        warnedUnsaved = false;
    }
    ~State() { CloseDb(); }
};

State& S() {
    static State state;
    return state;
}

std::string Quoted(std::string_view key) {
    return Str('"', key, '"');
}

// ---------------------------------------------------------------------------------------------
// [CHECKING]
// ---------------------------------------------------------------------------------------------

// Unusable: the file's content is bad; it is moved aside and a fresh store replaces it.
// Failed: the file may be fine but cannot be used now (no permission, I/O); leave it.
enum class Outcome { Ok, Unusable, Failed };

struct Attempt {
    Outcome outcome = Outcome::Ok;
    std::string problem;
};

bool IsContentError(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

Attempt Fail(sqlite3* db, int rc, std::string_view what, bool errorMeansBadContent = false) {
    bool bad = IsContentError(rc) || (errorMeansBadContent && (rc & 0xff) == SQLITE_ERROR);
    return {bad ? Outcome::Unusable : Outcome::Failed,
            Str(what, ": ", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))};
}

// Runs a statement that returns one text row (pragmas); rc is the first failing code or SQLITE_OK.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            out = text ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            out.clear();
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

std::string ColumnText(sqlite3_stmt* st, int i) {
    const unsigned char* text = sqlite3_column_text(st, i);
    return text ? std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(st, i))) : "";
}

// A damaged file could hold thousands of bad rows; this many lines are enough to act on.
constexpr int kMaxRowWarnings = 20;

Value DecodeRow(sqlite3_stmt* stmt, const fs::path& file, std::string_view key, int& warnings) {
    auto unreadable = [&](std::string why) {
        if (++warnings <= kMaxRowWarnings)
            Log::Warning(Str("prefs: ", file.string(), ": key ", Quoted(key), " ", why,
                             "; it reads as the default and is kept until the game sets it"));
        return Value{Unreadable{std::move(why)}};
    };
    if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) return unreadable("has no integer type tag");
    sqlite3_int64 tag = sqlite3_column_int64(stmt, 1);
    int storage = sqlite3_column_type(stmt, 2);
    switch (tag) {
        case TagInt: {
            if (storage != SQLITE_INTEGER) return unreadable("is tagged int but holds another kind of value");
            sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return unreadable(Str("holds ", v, ", out of range for an int"));
            return Value{int(v)};
        }
        case TagFloat: {
            if (storage != SQLITE_FLOAT) return unreadable("is tagged float but holds another kind of value");
            double v = sqlite3_column_double(stmt, 2);
            if (std::isfinite(v) && std::fabs(v) > double(FLT_MAX))
                return unreadable(Str("holds ", v, ", out of range for a float"));
            return Value{float(v)};
        }
        case TagString: {
            if (storage != SQLITE_TEXT) return unreadable("is tagged string but holds another kind of value");
            return Value{ColumnText(stmt, 2)};
        }
        default:
            return unreadable(Str("has unknown type tag ", tag));
    }
}

struct Schema {
    bool prefs = false, aside = false;
};

// The file must hold the game's tables and nothing else: a foreign trigger would run on the
// game's writes, a view or index could call functions, an extra table is not ours to keep.
Attempt CheckSchema(sqlite3* db, Schema& schema) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        return Fail(db, rc, "has an unreadable schema", true);
    }
    std::string foreign;
    bool wrongShape = false;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string type = ColumnText(st, 0), name = ColumnText(st, 1), sql = ColumnText(st, 2);
        bool nullSql = sqlite3_column_type(st, 2) == SQLITE_NULL;
        if (type == "table" && name == "prefs") {
            schema.prefs = true;
            wrongShape = wrongShape || sql != Str("CREATE TABLE ", kPrefsTable);
        } else if (type == "table" && name == "prefs_aside") {
            schema.aside = true;
            wrongShape = wrongShape || sql != Str("CREATE TABLE ", kAsideTable);
        } else if (!(type == "index" && name == "sqlite_autoindex_prefs_1" && nullSql)) {
            foreign += Str(foreign.empty() ? "" : ", ", type, ' ', Quoted(name));
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return Fail(db, rc, "has an unreadable schema", true);
    if (!foreign.empty()) return {Outcome::Unusable, Str("has a schema that is not the game's: ", foreign)};
    if (wrongShape) return {Outcome::Unusable, "has a settings table of the wrong shape"};
    return {};
}

// Opens the file at `at` (s.file or a private copy of it), checks it (forWrites: also that
// SQLite may write it) and loads every row into values. Nothing in the file is changed: an unusable file is
// set aside exactly as it was found, and a damaged log can still be copied as it was after this.
Attempt Check(State& s, const fs::path& at, ValueMap& values, Schema& schema, bool forWrites) {
    std::string path = s.file.string();
    int rc = sqlite3_open_v2(at.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Fail(s.db, rc, "cannot be opened");
    sqlite3_extended_result_codes(s.db, 1);
    // Only a foreign process could hold the file; do not stall a frame for long on it.
    sqlite3_busy_timeout(s.db, 100);
    // Until the checks pass, closing must not checkpoint the WAL into (and so rewrite) the file.
    sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // The file's schema is not ours to trust: no triggers or views calling unsafe functions.
    sqlite3_db_config(s.db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(s.db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // One writer (the folder's lock), so no one to share with: the log's index lives in this
    // process's memory (no -shm file), and each commit skips the file-lock calls a shared
    // database makes.
    rc = sqlite3_exec(s.db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(s.db, rc, "rejects the exclusive locking mode");

    std::string check;
    rc = QueryText(s.db, "PRAGMA quick_check", check);
    if (rc != SQLITE_OK) return Fail(s.db, rc, "is not a readable database", true);
    if (check != "ok") {
        for (char& c : check)
            if (c == '\n') c = ' ';  // keep the report on one log line
        return {Outcome::Unusable, Str("failed its integrity check: ", check)};
    }

    // The file and folder are writable (checked before), so only the file's header can make
    // SQLite treat it as read-only: a format version newer than it writes.
    if (forWrites && sqlite3_db_readonly(s.db, "main") == 1)
        return {Outcome::Unusable, "is marked in its header as a format this game cannot write"};

    // The game writes UTF-8. In a UTF-16 file SQLite converts every text it stores, and a key
    // or value that is not valid UTF-8 would come back as something else.
    std::string encoding;
    rc = QueryText(s.db, "PRAGMA encoding", encoding);
    if (rc != SQLITE_OK) return Fail(s.db, rc, "is not a readable database", true);
    if (encoding != "UTF-8")
        return {Outcome::Unusable, Str("keeps its text in ", encoding, ", not the game's UTF-8")};

    if (Attempt a = CheckSchema(s.db, schema); a.outcome != Outcome::Ok) return a;
    if (!schema.prefs) return {};

    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(s.db, "SELECT key, type, value FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(select);
        return Fail(s.db, rc, "has a settings table of the wrong shape", true);
    }
    int warnings = 0;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        if (sqlite3_column_type(select, 0) != SQLITE_TEXT) {
            // Not a key the game could ask for; leave the row alone.
            if (++warnings <= kMaxRowWarnings)
                Log::Warning(Str("prefs: ", path, ": a row has a non-text key; it is ignored"));
            continue;
        }
        std::string key = ColumnText(select, 0);
        Value v = DecodeRow(select, s.file, key, warnings);
        values.insert_or_assign(std::move(key), std::move(v));
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return Fail(s.db, rc, "cannot be read", true);
    if (warnings > kMaxRowWarnings)
        Log::Warning(Str("prefs: ", path, ": ", warnings, " unreadable rows in all"));
    return {};
}

// Makes a checked file ready for writes: WAL mode, the tables (atomically, so a store that
// appears half-made is never seen) and the write statement.
Attempt Prepare(State& s, const Schema& schema) {
    std::string mode;
    int rc = QueryText(s.db, "PRAGMA journal_mode = WAL", mode);
    if (rc != SQLITE_OK) return Fail(s.db, rc, "cannot switch to WAL mode");
    if (mode != "wal")
        Log::Warning(Str("prefs: ", s.file.string(), ": journal mode is ", mode,
                         ", not wal; sets are still committed at once"));
    // See the header: NORMAL survives any process crash; only power loss can drop the last sets.
    rc = sqlite3_exec(s.db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(s.db, rc, "rejects synchronous = NORMAL");

    if (!schema.prefs || !schema.aside) {
        std::string sql = Str("BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS ", kPrefsTable,
                              "; CREATE TABLE IF NOT EXISTS ", kAsideTable, "; COMMIT");
        rc = sqlite3_exec(s.db, sql.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            Attempt a = Fail(s.db, rc, "cannot hold a settings table");
            sqlite3_exec(s.db, "ROLLBACK", nullptr, nullptr, nullptr);
            return a;
        }
    }

    rc = sqlite3_prepare_v3(s.db,
                            "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                            "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                            -1, SQLITE_PREPARE_PERSISTENT, &s.upsert, nullptr);
    if (rc != SQLITE_OK) return Fail(s.db, rc, "has a settings table of the wrong shape", true);

    sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {};
}

// ---------------------------------------------------------------------------------------------
// [OPENING]
// ---------------------------------------------------------------------------------------------

// The folder cannot be written: read the file as it is, if there is one and it can be read,
// and change nothing on disk. SQLite cannot read a store in WAL mode where it may not make its
// lock and index files, so it reads a private copy of the file and its log instead.
bool OpenReadOnly(State& s, const std::string& why) {
    std::string path = s.file.string();
    if (!fs::exists(s.file)) {
        Log::Error(Str("prefs: ", why, "; there are no saved settings there and settings will not be saved"));
        return false;
    }
    WalCheck::Report wal = WalCheck::Inspect(StoreFiles::Wal(s.file));
    if (wal.damaged)
        Log::Warning(
            Str("prefs: ", StoreFiles::Wal(s.file).string(), " ", wal.problem, "; it is kept as it is"));

    std::string tmpl = (fs::temp_directory_path() / "pawnfall-prefs-read-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        Log::Error(Str("prefs: ", why, ", and no private copy of ", path, " can be made to read it: ",
                       std::strerror(errno), "; starting with default settings that will not be saved"));
        return false;
    }
    const fs::path copyDir = tmpl, copy = copyDir / "prefs.db";
    std::error_code ec;
    fs::copy_file(s.file, copy, ec);
    if (!ec && fs::exists(StoreFiles::Wal(s.file)))
        fs::copy_file(StoreFiles::Wal(s.file), StoreFiles::Wal(copy), ec);
    ValueMap values;
    Schema schema;
    Attempt a = ec ? Attempt{Outcome::Failed, Str("cannot be read: ", ec.message())}
                   : Check(s, copy, values, schema, false);
    s.CloseDb();
    fs::remove_all(copyDir, ec);
    if (a.outcome != Outcome::Ok) {
        Log::Error(Str("prefs: ", path, " ", a.problem, "; it is kept as it is (", why,
                       "), starting with default settings that will not be saved"));
        return false;
    }
    Log::Error(Str("prefs: ", why, "; ", path, " is read as it is and settings will not be saved"));
    s.values = std::move(values);
    s.writable = false;
    s.whyNotWritable = why;
    return true;
}

bool OpenWritable(State& s) {
    const fs::path wal = StoreFiles::Wal(s.file);
    // SQLite deletes a log that has no store beside it; it may hold every commit there was.
    if (!StoreFiles::HasBytes(s.file) && StoreFiles::HasBytes(wal)) {
        fs::path aside = StoreFiles::MoveOrphanWalAside(s.file);
        if (aside.empty()) return false;
        Log::Warning(Str("prefs: ", wal.string(), " has no store beside it; kept as ", aside.string(),
                         ", starting with default settings"));
    }
    if (access(s.file.c_str(), F_OK) == 0 && access(s.file.c_str(), W_OK) != 0) {
        std::string why = Str("cannot write ", s.file.string(), ": ", std::strerror(errno));
        s.lock.Release();
        return OpenReadOnly(s, why);
    }
    // Nothing but this process uses the log's index (the lock); an old one is only clutter.
    StoreFiles::RemoveShm(s.file);
    const bool hadWal = StoreFiles::HasBytes(wal);
    WalCheck::Report walReport = WalCheck::Inspect(wal);

    ValueMap values;
    Schema schema;
    Attempt a = Check(s, s.file, values, schema, true);
    if (a.outcome == Outcome::Ok && walReport.damaged) {
        // Copied before the first write, which would reuse the damaged frames.
        fs::path aside = StoreFiles::CopyAside(s.file);
        if (aside.empty()) {
            a = {Outcome::Failed, Str("has a damaged -wal that cannot be kept (", walReport.problem, ")")};
        } else {
            Log::Warning(Str("prefs: ", wal.string(), " ", walReport.problem,
                             "; the store and its log are kept as ", aside.string(), " and ", aside.string(),
                             "-wal, going on with the settings saved before the damage"));
        }
    }
    if (a.outcome == Outcome::Ok) a = Prepare(s, schema);
    // Unusable in the checks or only when first written to: set aside, start afresh once.
    if (a.outcome == Outcome::Unusable) {
        s.CloseDb();
        fs::path aside = StoreFiles::MoveAside(s.file, hadWal);
        if (aside.empty()) {
            a.outcome = Outcome::Failed;
        } else {
            Log::Warning(Str("prefs: ", s.file.string(), " ", a.problem,
                             walReport.damaged ? Str(", and its -wal ", walReport.problem) : std::string(),
                             "; kept as ", aside.string(), hadWal ? " (with its -wal)" : "",
                             ", starting with default settings"));
            values.clear();
            schema = {};
            a = Check(s, s.file, values, schema, true);
            if (a.outcome == Outcome::Ok) a = Prepare(s, schema);
        }
    }
    if (a.outcome != Outcome::Ok) {
        if (!a.problem.empty())
            Log::Error(Str("prefs: ", s.file.string(), " ", a.problem, "; settings will not be saved"));
        return false;
    }
    s.values = std::move(values);
    s.writable = true;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [API]
// ---------------------------------------------------------------------------------------------

bool PlayerPrefs::Open(const fs::path& dir) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.Reset();

    std::error_code ec;
    if (!dir.empty()) fs::create_directories(dir, ec);
    if (ec) {
        Log::Error(Str("prefs: cannot create the folder ", dir.string(), ": ", ec.message(),
                       "; settings will not be saved"));
        return false;
    }
    s.file = dir / "prefs.db";

    std::string problem;
    bool opened = false;
    switch (s.lock.Acquire(dir.empty() ? fs::path(".") : dir, problem)) {
        case PrefsLock::Result::Held:
            opened = OpenWritable(s);
            break;
        case PrefsLock::Result::ReadOnly:
            opened = OpenReadOnly(s, problem);
            break;
        case PrefsLock::Result::Busy:
            // The caller decides what to say: a second copy of the game refuses to start.
            Log::Info(Str("prefs: ", problem));
            s.heldElsewhere = problem;
            break;
        case PrefsLock::Result::Failed:
            Log::Error(Str("prefs: ", problem, "; settings will not be saved"));
            break;
    }
    if (!opened) {
        std::string held = std::move(s.heldElsewhere);
        s.Reset();
        s.heldElsewhere = std::move(held);
    }
    s.open = opened;
    return opened;
}

void PlayerPrefs::Close() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.Reset();
}

bool PlayerPrefs::IsOpen() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.open;
}

bool PlayerPrefs::IsWritable() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.writable;
}

std::string PlayerPrefs::HeldElsewhere() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.heldElsewhere;
}

fs::path PlayerPrefs::FilePath() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.file;
}

fs::path PlayerPrefs::DefaultDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "pawnfall";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "pawnfall";
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return fs::path(pw->pw_dir) / ".local" / "share" / "pawnfall";
    return fs::path("pawnfall");
}

namespace {

template <class T>
T Get(std::string_view key, T defaultValue) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : defaultValue;
}

// The first read that finds a value out of its range logs it; from then on the row is treated
// as unreadable, so it is logged once and copied aside before it is replaced.
template <class T>
T GetInRange(std::string_view key, T defaultValue, T lo, T hi) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    const T* v = std::get_if<T>(&it->second);
    if (!v) return defaultValue;
    if (*v >= lo && *v <= hi) return *v;
    std::string problem = Str("holds ", *v, ", outside its range ", lo, " to ", hi);
    Log::Warning(Str("prefs: ", s.file.string(), ": key ", Quoted(key), " ", problem,
                     "; it reads as the default and is kept until the game sets it"));
    it->second = Unreadable{std::move(problem)};
    return defaultValue;
}

// A null pointer would bind SQL NULL, so an empty view must still point at something.
void BindText(sqlite3_stmt* st, int index, std::string_view text) {
    sqlite3_bind_text64(st, index, text.empty() ? "" : text.data(), sqlite3_uint64(text.size()),
                        SQLITE_STATIC, SQLITE_UTF8);
}

// Steps the upsert with key and the value already bound; SQLITE_DONE on success.
int StepUpsert(State& s, std::string_view key, int tag) {
    sqlite3_stmt* st = s.upsert;
    BindText(st, 1, key);
    sqlite3_bind_int(st, 2, tag);
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc;
}

// Replaces a row that could not be read, keeping a copy of it: both or neither. A savepoint,
// so it nests inside a batch's transaction as well as standing alone.
int StepUpsertKeepingOld(State& s, std::string_view key, int tag, const std::string& problem,
                         std::string& error) {
    int rc = SQLITE_OK;
    if (!s.copyAside)
        rc = sqlite3_prepare_v3(s.db,
                                "INSERT INTO prefs_aside (key, type, value, problem, saved_at) "
                                "SELECT key, type, value, ?2, ?3 FROM prefs WHERE key = ?1",
                                -1, SQLITE_PREPARE_PERSISTENT, &s.copyAside, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(s.db, "SAVEPOINT keep_old", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(s.db);
        return rc;
    }
    BindText(s.copyAside, 1, key);
    BindText(s.copyAside, 2, problem);
    sqlite3_bind_int64(s.copyAside, 3, sqlite3_int64(std::time(nullptr)));
    rc = sqlite3_step(s.copyAside);
    sqlite3_reset(s.copyAside);
    if (rc == SQLITE_DONE) rc = StepUpsert(s, key, tag);
    if (rc == SQLITE_DONE && sqlite3_exec(s.db, "RELEASE keep_old", nullptr, nullptr, nullptr) != SQLITE_OK)
        rc = sqlite3_extended_errcode(s.db);
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(s.db);
        sqlite3_exec(s.db, "ROLLBACK TO keep_old; RELEASE keep_old", nullptr, nullptr, nullptr);
    }
    return rc;
}

bool CanWrite(State& s, std::string_view key) {
    if (s.writable) return true;
    if (!s.warnedUnsaved)
        Log::Warning(Str("prefs: ", s.open ? s.whyNotWritable : std::string("no settings store is open"),
                         "; ", Quoted(key), " is not saved (further sets are ignored without a warning)"));
    s.warnedUnsaved = true;
    return false;
}

// Commits one row, then mirrors it as an M; a failed commit leaves the old value in place.
template <class M, class V, class Bind>
void Set(std::string_view key, int tag, const V& value, Bind bindValue) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!CanWrite(s, key)) return;
    // A group that already failed will be rolled back; its later Sets are not tried.
    if (s.batchOpen && s.batchFailed) return;
    auto it = s.values.find(key);
    const Unreadable* old = it == s.values.end() ? nullptr : std::get_if<Unreadable>(&it->second);
    bindValue(s.upsert);
    std::string error;
    int rc = old ? StepUpsertKeepingOld(s, key, tag, old->problem, error) : StepUpsert(s, key, tag);
    if (rc != SQLITE_DONE) {
        Log::Error(Str("prefs: cannot save ", Quoted(key), " to ", s.file.string(), ": ",
                       old ? error : std::string(sqlite3_errmsg(s.db)),
                       s.batchOpen ? "; the whole group of changes is dropped" : "; keeping the previous value"));
        if (s.batchOpen) s.batchFailed = true;
        return;
    }
    if (s.batchOpen) {
        bool seen = false;
        for (const auto& [k, v] : s.undo) seen = seen || k == key;
        if (!seen)
            s.undo.emplace_back(std::string(key),
                                it == s.values.end() ? std::nullopt : std::optional<Value>(it->second));
    }
    if (it == s.values.end()) {
        s.values.emplace(std::piecewise_construct, std::forward_as_tuple(key),
                         std::forward_as_tuple(std::in_place_type<M>, value));
    } else if (M* same = std::get_if<M>(&it->second)) {
        *same = value;  // a string keeps its buffer
    } else {
        if (old)
            Log::Info(
                Str("prefs: ", s.file.string(), ": the old row of ", Quoted(key), " is kept in prefs_aside"));
        it->second.template emplace<M>(value);
    }
}

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Get<int>(key, defaultValue);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Get<float>(key, defaultValue);
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue, int lo, int hi) {
    return GetInRange<int>(key, defaultValue, lo, hi);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue, float lo, float hi) {
    return GetInRange<float>(key, defaultValue, lo, hi);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(key);
    const std::string* v = it == s.values.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.values.find(key) != s.values.end();
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Set<int>(key, TagInt, value, [value](sqlite3_stmt* st) { sqlite3_bind_int(st, 3, value); });
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        Log::Warning(Str("prefs: refusing to save NaN for ", Quoted(key), "; keeping the previous value"));
        return;
    }
    Set<float>(key, TagFloat, value,
               [value](sqlite3_stmt* st) { sqlite3_bind_double(st, 3, double(value)); });
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Set<std::string>(key, TagString, value, [value](sqlite3_stmt* st) { BindText(st, 3, value); });
}

// ---------------------------------------------------------------------------------------------
// [BATCH]
// ---------------------------------------------------------------------------------------------

PlayerPrefs::Batch::Batch() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (s.batchDepth++ > 0 || !s.writable) return;
    s.batchFailed = false;
    s.undo.clear();
    // IMMEDIATE takes the write lock now, so the commit cannot fail for a reader's sake.
    int rc = sqlite3_exec(s.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    s.batchOpen = true;
    if (rc != SQLITE_OK) {
        Log::Error(Str("prefs: cannot start a group of changes in ", s.file.string(), ": ", sqlite3_errmsg(s.db),
                       "; none of them is saved"));
        s.batchFailed = true;
    }
}

PlayerPrefs::Batch::~Batch() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (--s.batchDepth > 0 || !s.batchOpen) return;
    s.batchOpen = false;
    if (!s.batchFailed) {
        int rc = sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            s.undo.clear();
            return;
        }
        Log::Error(Str("prefs: cannot save a group of changes to ", s.file.string(), ": ", sqlite3_errmsg(s.db),
                       "; keeping the previous values"));
    }
    if (sqlite3_get_autocommit(s.db) == 0) sqlite3_exec(s.db, "ROLLBACK", nullptr, nullptr, nullptr);
    for (auto& [key, before] : s.undo) {
        if (before)
            s.values.insert_or_assign(key, std::move(*before));
        else
            s.values.erase(key);
    }
    s.undo.clear();
}

}  // namespace pf
