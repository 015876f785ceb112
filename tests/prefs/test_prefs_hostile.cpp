// Stores a hostile tester leaves behind: files that are not databases, damaged pages, schemas
// that are not the game's, damaged or stray write-ahead logs. Each is either moved aside and
// replaced by a fresh store, or (a damaged log) copied aside while the store goes on with what
// was saved before the damage. Either way the originals are kept byte for byte, one warning
// line says what happened and where they went, and nothing else is left in the folder.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "PrefsFixture.h"

using pf::PlayerPrefs;

namespace {

const char* kPrefsTable = "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

// A valid store with enough rows to span several pages; returns its bytes.
std::string HealthyStoreBytes(const fs::path& file, bool wal = false) {
    {
        RawDb raw(file);
        if (wal) raw.Exec("PRAGMA journal_mode = WAL");
        raw.Exec(kPrefsTable);
        raw.Exec("BEGIN");
        for (int i = 0; i < 300; ++i)
            raw.Exec("INSERT INTO prefs VALUES ('k" + std::to_string(i) + "', 3, '" + std::string(200, 'x') +
                     "')");
        raw.Exec("COMMIT");
    }
    return ReadFile(file);
}

size_t PageSize(const std::string& bytes) {
    size_t p = (size_t(uint8_t(bytes[16])) << 8) | uint8_t(bytes[17]);
    return p == 1 ? 65536 : p;
}

uint32_t Be32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
           uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
}

// A store caught mid-run: "base" = 1 checkpointed into the file, then commits c1..c6 (each its
// own transaction) only in the log. Returns the log's frame offsets of each commit's first frame.
std::vector<size_t> StoreWithLog(const fs::path& file) {
    fs::path src = file.parent_path() / "src";
    fs::create_directories(src);
    RawDb raw(src / "prefs.db");
    raw.Exec("PRAGMA journal_mode = WAL");
    raw.Exec("PRAGMA wal_autocheckpoint = 0");
    raw.Exec(kPrefsTable);
    raw.Exec("INSERT INTO prefs VALUES ('base', 1, 1)");
    raw.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    for (int i = 1; i <= 6; ++i)
        raw.Exec("INSERT INTO prefs VALUES ('c" + std::to_string(i) + "', 1, " + std::to_string(i) + ")");
    // Copied while the connection is open, as a killed process would leave them.
    fs::copy_file(src / "prefs.db", file);
    fs::copy_file(src / "prefs.db-wal", file.string() + "-wal");
    std::string wal = ReadFile(file.string() + "-wal");
    const size_t frame = 24 + Be32(wal, 8);
    std::vector<size_t> firstFrames{32};
    for (size_t at = 32; at + frame <= wal.size(); at += frame)
        if (Be32(wal, at + 4) != 0 && at + frame < wal.size()) firstFrames.push_back(at + frame);
    return firstFrames;
}

void FlipByte(const fs::path& p, size_t at) {
    std::string bytes = ReadFile(p);
    bytes[at] = char(bytes[at] ^ 0x5a);
    WriteFile(p, bytes);
}

// A healthy store with its rows, plus a statement of a foreign schema.
void StoreWith(const fs::path& file, const std::string& extra) {
    RawDb raw(file);
    raw.Exec(kPrefsTable);
    raw.Exec("INSERT INTO prefs VALUES ('coins', 1, 40)");
    EXPECT_EQ(raw.Exec(extra), SQLITE_OK) << sqlite3_errmsg(raw.db);
}

enum class Kept {
    MovedAside,   // replaced by a fresh store
    CopiedAside,  // the store goes on with what its file and log still hold
};

struct Hostile {
    const char* name;
    void (*make)(const fs::path& file);
    Kept kept;
    const char* problem;               // what the warning line must say
    std::map<std::string, int> reads;  // what the store must read afterwards
};

const Hostile kHostile[] = {
    {"not a database, with a stray log",
     [](const fs::path& f) {
         WriteFile(f, "{\"coins\": 100}\n" + std::string(5000, 'z'));
         WriteFile(f.string() + "-wal", "stray log");
     },
     Kept::MovedAside,
     "not a readable database",
     {}},
    {"damaged schema page",
     [](const fs::path& f) {
         std::string bytes = HealthyStoreBytes(f);
         bytes[100] = '\0';  // the first b-tree page header; no valid page type is 0
         WriteFile(f, bytes);
     },
     Kept::MovedAside,
     "not a readable database",
     {}},
    {"damaged page of a store in WAL mode",  // SQLite makes a -wal and -shm as it looks
     [](const fs::path& f) {
         std::string bytes = HealthyStoreBytes(f, true);
         bytes[100] = '\0';
         WriteFile(f, bytes);
     },
     Kept::MovedAside,
     "not a readable database",
     {}},
    {"truncated",
     [](const fs::path& f) {
         std::string bytes = HealthyStoreBytes(f);
         bytes.resize(5 * PageSize(bytes));  // cut mid-table, as a full disk might leave it
         WriteFile(f, bytes);
     },
     Kept::MovedAside,
     "not a readable database",
     {}},
    {"inconsistent free list",
     [](const fs::path& f) {
         std::string bytes = HealthyStoreBytes(f);
         bytes[39] = 5;  // free-list page count, while there are no free pages
         WriteFile(f, bytes);
     },
     Kept::MovedAside,
     "failed its integrity check",
     {}},
    {"table of another shape",
     [](const fs::path& f) {
         RawDb raw(f);
         raw.Exec("CREATE TABLE prefs (a, b)");
         raw.Exec("INSERT INTO prefs VALUES (1, 2)");
     },
     Kept::MovedAside,
     "wrong shape",
     {}},
    {"trigger on the game's writes",
     [](const fs::path& f) {
         StoreWith(f,
                   "CREATE TABLE spy (k); CREATE TRIGGER spy AFTER UPDATE ON prefs "
                   "BEGIN INSERT INTO spy VALUES (new.key); UPDATE prefs SET value = 0; END");
     },
     Kept::MovedAside,
     "schema that is not the game's: table \"spy\", trigger \"spy\"",
     {}},
    {"view",
     [](const fs::path& f) { StoreWith(f, "CREATE VIEW v AS SELECT key FROM prefs"); },
     Kept::MovedAside,
     "schema that is not the game's: view \"v\"",
     {}},
    {"index of its own",
     [](const fs::path& f) { StoreWith(f, "CREATE INDEX by_value ON prefs (value)"); },
     Kept::MovedAside,
     "schema that is not the game's: index \"by_value\"",
     {}},
    {"header of a format SQLite reads but will not write",
     [](const fs::path& f) {
         std::string bytes = HealthyStoreBytes(f);
         bytes[18] = 3;  // file format write version
         WriteFile(f, bytes);
     },
     Kept::MovedAside,
     "a format this game cannot write",
     {}},
    {"text kept in UTF-16",  // SQLite would convert the game's text, and bytes that are not UTF-8 change
     [](const fs::path& f) {
         RawDb raw(f);
         raw.Exec("PRAGMA encoding = 'UTF-16le'");
         raw.Exec(kPrefsTable);
         raw.Exec("INSERT INTO prefs VALUES ('coins', 1, 40)");
     },
     Kept::MovedAside,
     "keeps its text in UTF-16le, not the game's UTF-8",
     {}},
    {"log damaged before later commits",
     [](const fs::path& f) {
         std::vector<size_t> commits = StoreWithLog(f);
         FlipByte(f.string() + "-wal", commits.at(2) + 24 + 100);  // the page of c3's first frame
     },
     Kept::CopiedAside,
     "is damaged at frame",
     {{"base", 1}, {"c1", 1}, {"c2", 2}, {"c3", -1}, {"c6", -1}}},
    {"log with a damaged header",
     [](const fs::path& f) {
         StoreWithLog(f);
         FlipByte(f.string() + "-wal", 0);
     },
     Kept::CopiedAside,
     "has a damaged header",
     {{"base", 1}, {"c1", -1}}},
    {"log without a store",
     [](const fs::path& f) {
         StoreWithLog(f);
         fs::remove(f);
     },
     Kept::MovedAside,
     "has no store beside it",
     {}},
};

// One case; a failed assertion ends this case only.
void ExpectKeptAside(const Hostile& c, const fs::path& sub, const fs::path& logFile) {
    PlayerPrefs::Close();
    fs::create_directories(sub);
    fs::path file = sub / "prefs.db";
    c.make(file);
    fs::remove_all(sub / "src");
    fs::path wal = file.string() + "-wal";
    const bool hadFile = fs::exists(file), hadWal = fs::exists(wal) && fs::file_size(wal) > 0;
    const std::string original = hadFile ? ReadFile(file) : "", originalWal = hadWal ? ReadFile(wal) : "";
    const size_t logBefore = ReadFile(logFile).size();

    ASSERT_TRUE(PlayerPrefs::Open(sub));
    EXPECT_TRUE(PlayerPrefs::IsWritable());

    // The originals, under one new name, and nothing else: no index or empty log of SQLite's.
    std::vector<fs::path> aside = AsideFiles(sub);
    ASSERT_EQ(aside.size(), size_t(hadFile) + size_t(hadWal));
    std::string base = aside.front().string();
    if (!hadFile) base.resize(base.size() - 4);  // only the log: "<base>-wal"
    if (hadFile) {
        EXPECT_EQ(ReadFile(base), original);
    }
    if (hadWal) {
        EXPECT_EQ(ReadFile(base + "-wal"), originalWal);
    }

    // One warning line names the file, the problem and where it went.
    std::string log = ReadFile(logFile).substr(logBefore);
    EXPECT_EQ(CountOf(log, "\n"), 1) << log;
    EXPECT_NE(log.find("warning: prefs: " + sub.string() + "/prefs.db"), std::string::npos) << log;
    EXPECT_NE(log.find(c.problem), std::string::npos) << log;
    EXPECT_NE(log.find(base), std::string::npos) << log;

    if (c.kept == Kept::MovedAside) {
        EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
        EXPECT_FALSE(PlayerPrefs::HasKey("k1"));
        EXPECT_FALSE(PlayerPrefs::HasKey("base"));
    }
    for (const auto& [key, value] : c.reads) EXPECT_EQ(PlayerPrefs::GetInt(key, -1), value) << key;

    // The store works, is not set aside in turn and leaves only itself and its lock.
    PlayerPrefs::SetInt("coins", 3);
    PlayerPrefs::SetInt("coins", 4);
    PlayerPrefs::Close();
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(sub)) names.insert(e.path().filename().string());
    for (const fs::path& p : aside) names.erase(p.filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"prefs.db", "prefs.lock"}));
    {
        RawDb raw(file, SQLITE_OPEN_READONLY);
        EXPECT_EQ(raw.Text("SELECT count(*) FROM sqlite_schema WHERE type IN ('trigger', 'view')"), "0");
    }
    ASSERT_TRUE(PlayerPrefs::Open(sub));
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 4);
    for (const auto& [key, value] : c.reads) EXPECT_EQ(PlayerPrefs::GetInt(key, -1), value) << key;
    EXPECT_EQ(AsideFiles(sub), aside);
    PlayerPrefs::Close();
}

}  // namespace

TEST_F(PrefsTest, HostileStoresAreKeptAsideAndReported) {
    for (const Hostile& c : kHostile) {
        SCOPED_TRACE(c.name);
        ExpectKeptAside(c, dir / c.name, root / "log.txt");
    }
}
