/*
 * Drives PlayerPrefs through its public calls and checks what ends up in three places: the values
 * read back, the text log and the rows in the database file. The fixture gives each store test a
 * fresh folder, and tests that need damaged rows plant them with RawDb before the store is opened.
 * The store must be closed before RawDb looks at its file, so the tests alternate Open, sets and
 * gets, Close, then raw queries. Reopening is what separates a value held in memory from one that
 * was saved. The last test needs no store and only varies environment variables.
 */
#include <signal.h>
#include <sys/resource.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <variant>
#include <vector>

#include "PrefsFixture.h"

using pf::PlayerPrefs;

namespace {

using Stored = std::variant<int, float, std::string>;

// A variant holds one alternative at a time and get_if returns null for the others, so exactly one
// of the three sets runs.
void Store(const std::string& key, const Stored& v) {
    if (auto* i = std::get_if<int>(&v)) PlayerPrefs::SetInt(key, *i);
    if (auto* f = std::get_if<float>(&v)) PlayerPrefs::SetFloat(key, *f);
    if (auto* s = std::get_if<std::string>(&v)) PlayerPrefs::SetString(key, *s);
}

// Reads key back as the type it was stored with; the defaults are chosen to differ from every value.
void ExpectStored(const std::string& key, const Stored& v) {
    SCOPED_TRACE("key \"" + key + "\"");
    // Checked apart from the value, so a key that is missing fails here whatever default the reads
    // below use.
    EXPECT_TRUE(PlayerPrefs::HasKey(key));
    if (auto* i = std::get_if<int>(&v)) {
        EXPECT_EQ(PlayerPrefs::GetInt(key, 424242), *i);
    }
    if (auto* f = std::get_if<float>(&v)) {
        float got = PlayerPrefs::GetFloat(key, 4242.5f);
        EXPECT_EQ(got, *f);
        // -0.0f == 0.0f is true, so the comparison above would accept a lost sign; this check
        // catches it for "negzero".
        EXPECT_EQ(std::signbit(got), std::signbit(*f));
    }
    if (auto* s = std::get_if<std::string>(&v)) {
        EXPECT_EQ(PlayerPrefs::GetString(key, "<default>"), *s);
    }
}

}  // namespace

TEST_F(PrefsTest, ValuesRoundTripAndSurviveReopen) {
    // Strings with an explicit length contain a NUL or bytes that are not UTF-8. Built from the
    // bare literal, "a\0b" would end at the NUL and the case would test only "a".
    const std::vector<std::pair<std::string, Stored>> cases = {
        {"coins", 125},
        {"Coins", -7},  // keys are case-sensitive
        {"min", INT_MIN},
        {"max", INT_MAX},
        {"volume", 0.8f},
        {"negzero", -0.0f},
        {"inf", std::numeric_limits<float>::infinity()},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"big", FLT_MAX},
        {"name", std::string("Ana")},
        {"emptyValue", std::string()},
        {"utf8", std::string("ünï ✓")},
        {"nul", std::string("a\0b", 3)},
        {"notUtf8", std::string("\xdc\xff\xc0", 3)},  // stored as the bytes the game gave
        {std::string("\xdc\xdc", 2), 8},
        {"long", std::string(100000, 'x')},
        {"", 5},  // the empty key is a key like any other
        {"it's \"quoted\"; DROP TABLE prefs", 1},
        {std::string("k\0ey", 4), 9},
    };
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(PlayerPrefs::FilePath(), File());
    // Runs before anything is stored: each key must be absent and each getter must hand back the
    // default it was given.
    for (const auto& [key, v] : cases) {
        EXPECT_FALSE(PlayerPrefs::HasKey(key));
        EXPECT_EQ(PlayerPrefs::GetInt(key, 11), 11);
        EXPECT_EQ(PlayerPrefs::GetFloat(key, 1.5f), 1.5f);
        EXPECT_EQ(PlayerPrefs::GetString(key, "d"), "d");
    }
    // A key set again with another type takes the new type.
    PlayerPrefs::SetInt("swap", 3);
    for (const auto& [key, v] : cases) Store(key, v);
    PlayerPrefs::SetString("swap", "three");
    EXPECT_FALSE(PlayerPrefs::HasKey("COINS"));

    // The first pass reads in the session that did the sets, the second after a close and reopen,
    // so from what was saved. The second pass also ends with a reopen, which the Close after the
    // loop undoes.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "before reopen" : "after reopen");
        for (const auto& [key, v] : cases) ExpectStored(key, v);
        ExpectStored("swap", std::string("three"));
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(dir));
    }
    PlayerPrefs::Close();
    RawDb raw(File());
    // WAL mode is recorded in the database file itself, so this separate connection sees what the
    // store chose.
    EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
    // One row per case plus "swap". Set twice with different types, "swap" must still be a single
    // row, and keys differing only in case or after a NUL must not merge.
    EXPECT_EQ(raw.Text("SELECT count(*) FROM prefs"), std::to_string(cases.size() + 1));
    EXPECT_TRUE(AsideFiles(dir).empty());
}

// No conversion takes place between types: the string "7" does not read as the int 7, nor the int
// 5 as 5.0f. The key still counts as present, before and after a reopen.
TEST_F(PrefsTest, ValueOfAnotherTypeReadsAsDefault) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("i", 5);
    PlayerPrefs::SetFloat("f", 1.5f);
    PlayerPrefs::SetString("s", "7");
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "before reopen" : "after reopen");
        for (const char* key : {"i", "f", "s"}) EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
        EXPECT_EQ(PlayerPrefs::GetFloat("i", -1.0f), -1.0f);
        EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
        EXPECT_EQ(PlayerPrefs::GetInt("f", -1), -1);
        EXPECT_EQ(PlayerPrefs::GetString("f", "d"), "d");
        EXPECT_EQ(PlayerPrefs::GetInt("s", -1), -1);
        EXPECT_EQ(PlayerPrefs::GetFloat("s", -1.0f), -1.0f);
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(dir));
    }
}

TEST_F(PrefsTest, WithoutAStoreGetsGiveDefaultsAndSetsWarnOnce) {
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetString("b", "x");
    PlayerPrefs::SetFloat("c", 2.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("a", 4), 4);
    EXPECT_EQ(PlayerPrefs::GetString("b", "d"), "d");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(CountOf(LogText(), "no settings store is open"), 1);

    ASSERT_TRUE(PlayerPrefs::Open(dir));
    // The earlier set was dropped, not queued: opening a store does not bring it back.
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    PlayerPrefs::Close();
    PlayerPrefs::SetInt("a", 1);
    EXPECT_EQ(CountOf(LogText(), "no settings store is open"), 2);  // once more for each closed spell
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
}

TEST_F(PrefsTest, UnreadableAndOutOfRangeRowsReadAsDefaultAndAreCopiedBeforeBeingReplaced) {
    const char* bad[][2] = {
        // key, type and value as SQL literals
        {"tag99", "99, 5"},           {"tagText", "'int', 5"},
        {"intAsText", "1, 'twelve'"}, {"intTooBig", "1, 1099511627776"},
        {"floatAsInt", "2, 3"},       {"floatTooBig", "2, 1e300"},
        {"stringAsBlob", "3, x'41'"}, {"stringNull", "3, NULL"},
    };
    // quote() keeps the kind of value visible, X'41' rather than A, and turns NULL into the text
    // NULL. A bare NULL would make the whole joined string NULL, and group_concat would skip that
    // row. "good" is left out because the test changes it.
    const std::string dump =
        "SELECT group_concat(key || ':' || type || ':' || quote(value), ' ') FROM "
        "(SELECT * FROM prefs WHERE key <> 'good' ORDER BY key)";
    // SQLite creates a missing database file but not its folder, and the store has not been opened
    // yet to make one.
    fs::create_directories(dir);
    std::string before;
    {
        RawDb raw(File());
        // The value column has no declared type, so SQLite converts nothing and each planted value
        // keeps the kind it was written with.
        raw.Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
        for (const auto& row : bad)
            ASSERT_EQ(raw.Exec(std::string("INSERT INTO prefs VALUES ('") + row[0] + "', " + row[1] + ")"),
                      SQLITE_OK)
                << row[0];
        raw.Exec("INSERT INTO prefs VALUES ('good', 1, 7)");
        // Readable, but outside what the game reads them with below.
        raw.Exec("INSERT INTO prefs VALUES ('wins', 1, 2147483647), ('force', 2, 1e30), ('fill', 1, 100)");
        before = raw.Text(dump);
    }

    ASSERT_TRUE(PlayerPrefs::Open(dir));
    // Bad rows alone do not make the store set the whole file aside.
    EXPECT_TRUE(AsideFiles(dir).empty());
    // Taken before any get, so the messages searched for below were logged by Open itself.
    std::string log = LogText();
    for (const auto& row : bad) {
        SCOPED_TRACE(row[0]);
        EXPECT_TRUE(PlayerPrefs::HasKey(row[0]));
        EXPECT_EQ(PlayerPrefs::GetInt(row[0], -1), -1);
        EXPECT_EQ(PlayerPrefs::GetFloat(row[0], -1.0f), -1.0f);
        EXPECT_EQ(PlayerPrefs::GetString(row[0], "d"), "d");
        EXPECT_NE(log.find(std::string("\"") + row[0] + "\""), std::string::npos) << log;
    }
    EXPECT_NE(log.find("unknown type tag 99"), std::string::npos) << log;
    EXPECT_EQ(PlayerPrefs::GetInt("good"), 7);

    // A checked read of a value outside its range gives the default, and so does every read after.
    for (int pass = 0; pass < 2; ++pass) {
        // 2147483647 lies outside 0 to 1000, so this gives 5. The next read has no range and still
        // gives its own default, 6, because the row now counts as unreadable. The second pass must
        // not log it again, which the counts of 1 below check.
        EXPECT_EQ(PlayerPrefs::GetInt("wins", 5, 0, 1000), 5);
        EXPECT_EQ(PlayerPrefs::GetInt("wins", 6), 6);
        EXPECT_EQ(PlayerPrefs::GetFloat("force", 19.0f, 0.0f, 100.0f), 19.0f);
        EXPECT_EQ(PlayerPrefs::GetInt("fill", 0, 0, 100), 100);  // the bounds are inside
    }
    EXPECT_TRUE(PlayerPrefs::HasKey("wins"));
    log = LogText();
    EXPECT_EQ(CountOf(log, "\"wins\" holds 2147483647, outside its range 0 to 1000"), 1) << log;
    EXPECT_EQ(CountOf(log, "\"force\" holds 1e+30, outside its range 0 to 100"), 1) << log;

    // Other writes leave the unreadable rows exactly as they were...
    PlayerPrefs::SetInt("good", 8);
    PlayerPrefs::Close();
    {
        RawDb raw(File());
        EXPECT_EQ(raw.Text(dump), before);
        EXPECT_EQ(raw.Text("SELECT count(*) FROM prefs_aside"), "0");
    }
    // ...until the game sets one of them: then the old row is copied aside first.
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("tag99", 3);
    PlayerPrefs::SetString("stringAsBlob", "fine");
    // The range comes from the caller, so after the reopen this read finds the stored 2147483647
    // out of range again before the sets below replace it.
    EXPECT_EQ(PlayerPrefs::GetInt("wins", 0, 0, 1000), 0);
    PlayerPrefs::SetInt("wins", 1);
    PlayerPrefs::SetInt("wins", 2);  // readable now: no second copy
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(PlayerPrefs::GetInt("tag99"), 3);
    EXPECT_EQ(PlayerPrefs::GetString("stringAsBlob"), "fine");
    EXPECT_EQ(PlayerPrefs::GetInt("wins", 0, 0, 1000), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("good"), 8);
    PlayerPrefs::Close();
    RawDb raw(File());
    const std::string aside =
        raw.Text("SELECT group_concat(key || ':' || type || ':' || quote(value) || ':' || problem, ' | ') "
                 "FROM (SELECT * FROM prefs_aside ORDER BY key)");
    // "force" was out of range too but is absent, since nothing replaced it; "good" was replaced
    // but was readable.
    EXPECT_EQ(aside,
              "stringAsBlob:3:X'41':is tagged string but holds another kind of value | "
              "tag99:99:5:has unknown type tag 99 | "
              "wins:1:2147483647:holds 2147483647, outside its range 0 to 1000");
}

TEST_F(PrefsTest, FailedWriteIsLoggedAndKeepsThePreviousValue) {
    fs::create_directories(dir);
    {
        RawDb raw(File());
        raw.Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
        raw.Exec("INSERT INTO prefs VALUES ('broken', 99, 1)");
    }
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("coins", 10);
    {
        // With the limit at the log's present size, a commit that has to append to it fails. The
        // limit covers every file this process writes, so log.txt must stay shorter than it for
        // the messages checked below to arrive.
        FileSizeLimit full(fs::file_size(File().string() + "-wal"));
        PlayerPrefs::SetInt("coins", 20);
        PlayerPrefs::SetString("fresh", std::string(5000, 'x'));
        PlayerPrefs::SetInt("broken", 2);  // its copy and its new value fail together
        // Read while writes still fail: memory must not run ahead of the file, so the old 10 is
        // seen and not 20.
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 10);
        EXPECT_FALSE(PlayerPrefs::HasKey("fresh"));
        EXPECT_EQ(PlayerPrefs::GetInt("broken", -1), -1);
    }
    std::string log = LogText();
    for (const char* key : {"coins", "fresh", "broken"})
        EXPECT_NE(log.find(std::string("cannot save \"") + key + "\""), std::string::npos) << log;
    // The limit is lifted here, and the same open store must save again without a reopen.
    PlayerPrefs::SetInt("coins", 30);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 30);
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 30);
    EXPECT_FALSE(PlayerPrefs::HasKey("fresh"));
    EXPECT_EQ(PlayerPrefs::GetInt("broken", -1), -1);
    PlayerPrefs::Close();
    RawDb raw(File());
    // The old row is intact and no copy of it was left behind, so the copy and the replacement
    // succeed or fail as one.
    EXPECT_EQ(raw.Text("SELECT type || ':' || value FROM prefs WHERE key = 'broken'"), "99:1");
    EXPECT_EQ(raw.Text("SELECT count(*) FROM prefs_aside"), "0");
}

// SQLite stores a NaN as NULL, which would not read back as a float. The set is refused with a log
// message and the earlier 2.0f stays.
TEST_F(PrefsTest, NaNIsRefused) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetFloat("speed", 2.0f);
    PlayerPrefs::SetFloat("speed", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(PlayerPrefs::GetFloat("speed"), 2.0f);
    EXPECT_NE(LogText().find("NaN"), std::string::npos);
}

// A regular file stands where a parent folder is needed, so creating the folder fails even for
// root, which permission bits would not stop. The log must name the folder, and the blocking file
// must keep its contents.
TEST_F(PrefsTest, OpenFailsCleanlyWhenTheFolderCannotBeMade) {
    WriteFile(root / "blocker", "a file where the folder should be");
    EXPECT_FALSE(PlayerPrefs::Open(root / "blocker" / "data"));
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_EQ(PlayerPrefs::GetInt("a", 2), 2);
    EXPECT_NE(LogText().find((root / "blocker" / "data").string()), std::string::npos);
    EXPECT_EQ(ReadFile(root / "blocker"), "a file where the folder should be");
}

// Uses plain TEST with its own suite name, as it needs no scratch folder and GoogleTest does not
// let TEST and TEST_F share a suite.
TEST(PrefsLocation, DefaultDirectoryPrefersXdgDataHome) {
    struct Case {
        // nullopt means the variable is unset, while "" means it is set but empty; both must fall
        // back to HOME.
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    const Case cases[] = {
        {"/x/data", "/home/p", "/x/data/pawnfall"},
        {"", "/home/p", "/home/p/.local/share/pawnfall"},
        {"relative/data", "/home/p", "/home/p/.local/share/pawnfall"},  // must be absolute to count
        {std::nullopt, "/home/p", "/home/p/.local/share/pawnfall"},
    };
    // Copies the text at once, because the pointer from getenv may stop being valid when the
    // variable is changed.
    auto save = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto put = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    const auto oldXdg = save("XDG_DATA_HOME"), oldHome = save("HOME");
    for (const Case& c : cases) {
        put("XDG_DATA_HOME", c.xdg);
        put("HOME", c.home);
        // EXPECT rather than ASSERT: a failed case carries on, so the lines that restore the
        // environment are still reached.
        EXPECT_EQ(PlayerPrefs::DefaultDirectory(), fs::path(c.expected)) << c.xdg.value_or("<unset>");
    }
    put("XDG_DATA_HOME", oldXdg);
    put("HOME", oldHome);
}
