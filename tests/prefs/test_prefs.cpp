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

void Store(const std::string& key, const Stored& v) {
    if (auto* i = std::get_if<int>(&v)) PlayerPrefs::SetInt(key, *i);
    if (auto* f = std::get_if<float>(&v)) PlayerPrefs::SetFloat(key, *f);
    if (auto* s = std::get_if<std::string>(&v)) PlayerPrefs::SetString(key, *s);
}

// Reads key back as the type it was stored with; the defaults are chosen to differ from every value.
void ExpectStored(const std::string& key, const Stored& v) {
    SCOPED_TRACE("key \"" + key + "\"");
    EXPECT_TRUE(PlayerPrefs::HasKey(key));
    if (auto* i = std::get_if<int>(&v)) {
        EXPECT_EQ(PlayerPrefs::GetInt(key, 424242), *i);
    }
    if (auto* f = std::get_if<float>(&v)) {
        float got = PlayerPrefs::GetFloat(key, 4242.5f);
        EXPECT_EQ(got, *f);
        EXPECT_EQ(std::signbit(got), std::signbit(*f));
    }
    if (auto* s = std::get_if<std::string>(&v)) {
        EXPECT_EQ(PlayerPrefs::GetString(key, "<default>"), *s);
    }
}

int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::vector<fs::path> AsideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0) out.push_back(e.path());
    return out;
}

}  // namespace

TEST_F(PrefsTest, ValuesRoundTripAndSurviveReopen) {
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
        {"long", std::string(100000, 'x')},
        {"", 5},  // the empty key is a key like any other
        {"it's \"quoted\"; DROP TABLE prefs", 1},
        {std::string("k\0ey", 4), 9},
    };
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(PlayerPrefs::FilePath(), File());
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

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "before reopen" : "after reopen");
        for (const auto& [key, v] : cases) ExpectStored(key, v);
        ExpectStored("swap", std::string("three"));
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(dir));
    }
    PlayerPrefs::Close();
    RawDb raw(File());
    EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.Text("SELECT count(*) FROM prefs"), std::to_string(cases.size() + 1));
    EXPECT_TRUE(AsideFiles(dir).empty());
}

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
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    PlayerPrefs::Close();
    PlayerPrefs::SetInt("a", 1);
    EXPECT_EQ(CountOf(LogText(), "no settings store is open"), 2);  // once more for each closed spell
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
}

namespace {

// A valid store with enough rows to span several pages; returns its bytes.
std::string HealthyStoreBytes(const fs::path& file) {
    {
        RawDb raw(file);
        raw.Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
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

}  // namespace

TEST_F(PrefsTest, UnusableFileIsSetAsideAndReported) {
    struct Case {
        const char* name;
        std::string (*make)(const fs::path& file);  // writes the bad file, returns its bytes
        const char* problem;                        // what the warning must say
    };
    const Case cases[] = {
        {"not a database",
         [](const fs::path& f) {
             std::string bytes = "{\"coins\": 100}\n" + std::string(5000, 'z');
             WriteFile(f, bytes);
             WriteFile(f.string() + "-wal", "stray log");
             return bytes;
         },
         "not a readable database"},
        {"damaged schema page",
         [](const fs::path& f) {
             std::string bytes = HealthyStoreBytes(f);
             bytes[100] = '\0';  // the first b-tree page header; no valid page type is 0
             WriteFile(f, bytes);
             return bytes;
         },
         "not a readable database"},
        {"truncated",
         [](const fs::path& f) {
             std::string bytes = HealthyStoreBytes(f);
             bytes.resize(5 * PageSize(bytes));  // cut mid-table, as a full disk might leave it
             WriteFile(f, bytes);
             return bytes;
         },
         "not a readable database"},
        {"inconsistent free list",
         [](const fs::path& f) {
             std::string bytes = HealthyStoreBytes(f);
             bytes[39] = 5;  // free-list page count, while there are no free pages
             WriteFile(f, bytes);
             return bytes;
         },
         "failed its integrity check"},
        {"foreign table",
         [](const fs::path& f) {
             {
                 RawDb raw(f);
                 raw.Exec("CREATE TABLE prefs (a, b)");
                 raw.Exec("INSERT INTO prefs VALUES (1, 2)");
             }
             return ReadFile(f);
         },
         "wrong shape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path sub = dir / c.name;
        fs::create_directories(sub);
        fs::path file = sub / "prefs.db";
        std::string original = c.make(file);
        bool hadWal = fs::exists(file.string() + "-wal");
        std::string wal = hadWal ? ReadFile(file.string() + "-wal") : "";

        ASSERT_TRUE(PlayerPrefs::Open(sub));
        std::vector<fs::path> aside = AsideFiles(sub);
        // The main file, its -wal and any -shm SQLite made while looking at it, under one name.
        fs::path main;
        for (const fs::path& p : aside)
            if (p.string().find_first_not_of("0123456789", (file.string() + ".corrupt-").size()) ==
                std::string::npos)
                main = p;
        ASSERT_FALSE(main.empty());
        for (const fs::path& p : aside) EXPECT_EQ(p.string().rfind(main.string(), 0), 0u) << p;
        EXPECT_EQ(ReadFile(main), original);
        if (hadWal) {
            EXPECT_EQ(ReadFile(main.string() + "-wal"), wal);
        }
        EXPECT_FALSE(fs::exists(file.string() + "-wal"));
        EXPECT_FALSE(fs::exists(file.string() + "-shm"));

        // One warning line names the file, the problem and where the file went.
        std::string log = LogText();
        size_t at = log.find("prefs: " + file.string() + " ");
        ASSERT_NE(at, std::string::npos) << log;
        std::string line = log.substr(at, log.find('\n', at) - at);
        EXPECT_NE(line.find(c.problem), std::string::npos) << line;
        EXPECT_NE(line.find(main.string()), std::string::npos) << line;

        // The fresh store starts empty, works, and is not set aside in turn.
        EXPECT_FALSE(PlayerPrefs::HasKey("k1"));
        PlayerPrefs::SetInt("coins", 3);
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(sub));
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 3);
        EXPECT_EQ(AsideFiles(sub).size(), aside.size());
        PlayerPrefs::Close();
    }
}

TEST_F(PrefsTest, UnreadableRowsReadAsDefaultAndAreKept) {
    const char* bad[][2] = {
        // key, type and value as SQL literals
        {"tag99", "99, 5"},           {"tagText", "'int', 5"},
        {"intAsText", "1, 'twelve'"}, {"intTooBig", "1, 1099511627776"},
        {"floatAsInt", "2, 3"},       {"floatTooBig", "2, 1e300"},
        {"stringAsBlob", "3, x'41'"}, {"stringNull", "3, NULL"},
    };
    const std::string dump =
        "SELECT group_concat(key || ':' || type || ':' || quote(value), ' ') FROM "
        "(SELECT * FROM prefs WHERE key <> 'good' ORDER BY key)";
    fs::create_directories(dir);
    std::string before;
    {
        RawDb raw(File());
        raw.Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
        for (const auto& row : bad)
            ASSERT_EQ(raw.Exec(std::string("INSERT INTO prefs VALUES ('") + row[0] + "', " + row[1] + ")"),
                      SQLITE_OK)
                << row[0];
        raw.Exec("INSERT INTO prefs VALUES ('good', 1, 7)");
        before = raw.Text(dump);
    }

    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_TRUE(AsideFiles(dir).empty());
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

    // Other writes leave the unreadable rows exactly as they were...
    PlayerPrefs::SetInt("good", 8);
    PlayerPrefs::Close();
    {
        RawDb raw(File());
        EXPECT_EQ(raw.Text(dump), before);
    }
    // ...until the game sets one of them.
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("tag99", 3);
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(PlayerPrefs::GetInt("tag99"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("good"), 8);
}

TEST_F(PrefsTest, FailedWriteIsLoggedAndKeepsThePreviousValue) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("coins", 10);
    {
        // Another writer holding the lock makes every commit fail, like a full or read-only disk.
        RawDb other(File());
        ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
        PlayerPrefs::SetInt("coins", 20);
        PlayerPrefs::SetString("fresh", "x");
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 10);
        EXPECT_FALSE(PlayerPrefs::HasKey("fresh"));
        std::string log = LogText();
        EXPECT_NE(log.find("cannot save \"coins\""), std::string::npos) << log;
        EXPECT_NE(log.find("cannot save \"fresh\""), std::string::npos) << log;
        other.Exec("ROLLBACK");
    }
    PlayerPrefs::SetInt("coins", 30);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 30);
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 30);
    EXPECT_FALSE(PlayerPrefs::HasKey("fresh"));
}

TEST_F(PrefsTest, NaNIsRefused) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetFloat("speed", 2.0f);
    PlayerPrefs::SetFloat("speed", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(PlayerPrefs::GetFloat("speed"), 2.0f);
    EXPECT_NE(LogText().find("NaN"), std::string::npos);
}

TEST_F(PrefsTest, OpenFailsCleanlyWhenTheFolderCannotBeMade) {
    WriteFile(root / "blocker", "a file where the folder should be");
    EXPECT_FALSE(PlayerPrefs::Open(root / "blocker" / "data"));
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_EQ(PlayerPrefs::GetInt("a", 2), 2);
    EXPECT_NE(LogText().find((root / "blocker" / "data").string()), std::string::npos);
    EXPECT_EQ(ReadFile(root / "blocker"), "a file where the folder should be");
}

TEST(PrefsLocation, DefaultDirectoryPrefersXdgDataHome) {
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    const Case cases[] = {
        {"/x/data", "/home/p", "/x/data/pawnfall"},
        {"", "/home/p", "/home/p/.local/share/pawnfall"},
        {"relative/data", "/home/p", "/home/p/.local/share/pawnfall"},  // must be absolute to count
        {std::nullopt, "/home/p", "/home/p/.local/share/pawnfall"},
    };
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
        EXPECT_EQ(PlayerPrefs::DefaultDirectory(), fs::path(c.expected)) << c.xdg.value_or("<unset>");
    }
    put("XDG_DATA_HOME", oldXdg);
    put("HOME", oldHome);
}
