// Index:
//   [STATE]    the open connection, its cached statement and the in-memory mirror
//   [OPENING]  checking, loading and setting aside an unusable file
//   [API]      the static PlayerPrefs functions
//   [BATCH]    all-or-nothing groups of Sets

#include "engine/prefs/PlayerPrefs.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace pf {
namespace {

// ---------------------------------------------------------------------------------------------
// [STATE]
// ---------------------------------------------------------------------------------------------

// Type tags as stored in the file; never renumber them, saved files depend on them.
enum Tag : int { TagInt = 1, TagFloat = 2, TagString = 3 };

// A row that exists but cannot be read: HasKey sees it, every Get returns the default.
struct Unreadable {};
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
    fs::path file;
    ValueMap values;
    bool warnedClosed = false;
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
        sqlite3_close(db);
        db = nullptr;
    }
    ~State() { CloseDb(); }
};

State& S() {
    static State state;
    return state;
}

// ---------------------------------------------------------------------------------------------
// [OPENING]
// ---------------------------------------------------------------------------------------------

// Unusable: the file's content is bad; it is moved aside and a fresh store replaces it.
// Failed: the file may be fine but cannot be used now (locked, no permission, I/O); leave it.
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

std::string Quoted(std::string_view key) {
    return Str('"', key, '"');
}

// A damaged file could hold thousands of bad rows; this many lines are enough to act on.
constexpr int kMaxRowWarnings = 20;

Value DecodeRow(sqlite3_stmt* stmt, const fs::path& file, std::string_view key, int& warnings) {
    auto unreadable = [&](std::string_view why) {
        if (++warnings <= kMaxRowWarnings)
            Log::Warning(Str("prefs: ", file.string(), ": key ", Quoted(key), " ", why,
                             "; it reads as the default and is kept until the game sets it"));
        return Value{Unreadable{}};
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
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            return Value{std::string(text ? text : "", size_t(sqlite3_column_bytes(stmt, 2)))};
        }
        default:
            return unreadable(Str("has unknown type tag ", tag));
    }
}

// Opens and checks the file, loads every row into values and prepares the write statement.
// Nothing in the file is changed before it has passed the checks, so an unusable file is
// set aside exactly as it was found.
Attempt TryOpen(State& s, ValueMap& values) {
    std::string path = s.file.string();
    int rc = sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Fail(s.db, rc, "cannot be opened");
    sqlite3_extended_result_codes(s.db, 1);
    // Only another copy of the game could hold the lock; do not stall a frame for long on it.
    sqlite3_busy_timeout(s.db, 100);
    // Until the checks pass, closing must not checkpoint the WAL into (and so rewrite) the file.
    sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // The file's schema is not ours to trust: no triggers or views calling unsafe functions.
    sqlite3_db_config(s.db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(s.db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);

    std::string check;
    rc = QueryText(s.db, "PRAGMA quick_check", check);
    if (rc != SQLITE_OK) return Fail(s.db, rc, "is not a readable database", true);
    if (check != "ok") {
        for (char& c : check)
            if (c == '\n') c = ' ';  // keep the report on one log line
        return {Outcome::Unusable, Str("failed its integrity check: ", check)};
    }

    std::string tables;
    rc = QueryText(s.db, "SELECT count(*) FROM sqlite_master WHERE name = 'prefs'", tables);
    if (rc != SQLITE_OK) return Fail(s.db, rc, "has an unreadable schema", true);
    if (tables == "0") {
        rc = sqlite3_exec(s.db,
                          "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Fail(s.db, rc, "cannot hold a settings table");
    }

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
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                        size_t(sqlite3_column_bytes(select, 0)));
        Value v = DecodeRow(select, s.file, key, warnings);
        values.insert_or_assign(std::move(key), std::move(v));
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return Fail(s.db, rc, "cannot be read", true);
    if (warnings > kMaxRowWarnings)
        Log::Warning(Str("prefs: ", path, ": ", warnings, " unreadable rows in all"));

    // The upsert needs key to be unique; a table without that is not one of ours.
    rc = sqlite3_prepare_v3(s.db,
                            "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                            "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                            -1, SQLITE_PREPARE_PERSISTENT, &s.upsert, nullptr);
    if (rc != SQLITE_OK) return Fail(s.db, rc, "has a settings table of the wrong shape", true);

    std::string mode;
    rc = QueryText(s.db, "PRAGMA journal_mode = WAL", mode);
    if (rc != SQLITE_OK) return Fail(s.db, rc, "cannot switch to WAL mode");
    if (mode != "wal")
        Log::Warning(
            Str("prefs: ", path, ": journal mode is ", mode, ", not wal; sets are still committed at once"));
    // See the header: NORMAL survives any process crash; only power loss can drop the last sets.
    rc = sqlite3_exec(s.db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(s.db, rc, "rejects synchronous = NORMAL");

    sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {};
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Moves the file and its -wal/-shm to <file>.corrupt-<unix time>[-n]. The -wal must go too:
// left behind, it would be replayed into the fresh store. Returns the new name, or empty on failure.
fs::path SetAside(const fs::path& file) {
    std::string base = Str(file.string(), ".corrupt-", static_cast<long long>(std::time(nullptr)));
    std::string aside = base;
    for (int n = 1; Exists(aside) || Exists(aside + "-wal") || Exists(aside + "-shm"); ++n)
        aside = Str(base, '-', n);
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        Log::Error(Str("prefs: cannot move ", file.string(), " aside to ", aside, ": ", ec.message()));
        return {};
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path from = file.string() + suffix;
        if (!Exists(from)) continue;
        fs::rename(from, aside + suffix, ec);
        if (ec) {
            Log::Error(
                Str("prefs: cannot move ", from.string(), " aside to ", aside, suffix, ": ", ec.message()));
            return {};
        }
    }
    return aside;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [API]
// ---------------------------------------------------------------------------------------------

bool PlayerPrefs::Open(const fs::path& dir) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.CloseDb();
    s.values.clear();
    s.file.clear();
    s.warnedClosed = false;

    std::error_code ec;
    if (!dir.empty()) fs::create_directories(dir, ec);
    if (ec) {
        Log::Error(Str("prefs: cannot create the folder ", dir.string(), ": ", ec.message(),
                       "; settings will not be saved"));
        return false;
    }
    s.file = dir / "prefs.db";

    ValueMap values;
    Attempt a = TryOpen(s, values);
    if (a.outcome == Outcome::Unusable) {
        s.CloseDb();
        fs::path aside = SetAside(s.file);
        if (!aside.empty()) {
            Log::Warning(Str("prefs: ", s.file.string(), " ", a.problem, "; kept as ", aside.string(),
                             ", starting with default settings"));
            values.clear();
            a = TryOpen(s, values);
        } else {
            a.outcome = Outcome::Failed;
        }
    }
    if (a.outcome != Outcome::Ok) {
        if (!a.problem.empty())
            Log::Error(Str("prefs: ", s.file.string(), " ", a.problem, "; settings will not be saved"));
        s.CloseDb();
        s.file.clear();
        return false;
    }
    s.values = std::move(values);
    return true;
}

void PlayerPrefs::Close() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.CloseDb();
    s.values.clear();
    s.file.clear();
    s.warnedClosed = false;
}

bool PlayerPrefs::IsOpen() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.db != nullptr;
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

// A null pointer would bind SQL NULL, so an empty view must still point at something.
void BindText(sqlite3_stmt* st, int index, std::string_view text) {
    sqlite3_bind_text64(st, index, text.empty() ? "" : text.data(), sqlite3_uint64(text.size()),
                        SQLITE_STATIC, SQLITE_UTF8);
}

// Commits one row, then mirrors it; a failed commit leaves the old value in place.
template <class Bind>
void Set(std::string_view key, int tag, Value value, Bind bindValue) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.db) {
        if (!s.warnedClosed)
            Log::Warning(Str("prefs: no settings store is open; ", Quoted(key),
                             " is not saved (further sets are ignored without a warning)"));
        s.warnedClosed = true;
        return;
    }
    // A group that already failed will be rolled back; its later Sets are not tried.
    if (s.batchOpen && s.batchFailed) return;
    sqlite3_stmt* st = s.upsert;
    BindText(st, 1, key);
    sqlite3_bind_int(st, 2, tag);
    bindValue(st);
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE) {
        Log::Error(Str("prefs: cannot save ", Quoted(key), " to ", s.file.string(), ": ",
                       sqlite3_errmsg(s.db),
                       s.batchOpen ? "; the whole group of changes is dropped" : "; keeping the previous value"));
        if (s.batchOpen) s.batchFailed = true;
        return;
    }
    auto it = s.values.find(key);
    if (s.batchOpen) {
        bool seen = false;
        for (const auto& [k, v] : s.undo) seen = seen || k == key;
        if (!seen)
            s.undo.emplace_back(std::string(key),
                                it == s.values.end() ? std::nullopt : std::optional<Value>(it->second));
    }
    if (it != s.values.end())
        it->second = std::move(value);
    else
        s.values.emplace(std::string(key), std::move(value));
}

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Get<int>(key, defaultValue);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Get<float>(key, defaultValue);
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
    Set(key, TagInt, value, [value](sqlite3_stmt* st) { sqlite3_bind_int(st, 3, value); });
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        Log::Warning(Str("prefs: refusing to save NaN for ", Quoted(key), "; keeping the previous value"));
        return;
    }
    Set(key, TagFloat, value, [value](sqlite3_stmt* st) { sqlite3_bind_double(st, 3, double(value)); });
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Set(key, TagString, std::string(value), [value](sqlite3_stmt* st) { BindText(st, 3, value); });
}

// ---------------------------------------------------------------------------------------------
// [BATCH]
// ---------------------------------------------------------------------------------------------

PlayerPrefs::Batch::Batch() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (s.batchDepth++ > 0 || !s.db) return;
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
