#pragma once
// Shared by the preference tests: a scratch folder per test, the log captured to a file, and
// a raw SQLite connection for looking at (or planting) rows behind the store's back.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace fs = std::filesystem;

// While it lives, writes that would grow a file past `bytes` fail (EFBIG), as on a full disk.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(uintmax_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldSignal_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit{rlim_t(bytes), old_.rlim_max};
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldSignal_);
    }

  private:
    rlimit old_{};
    sighandler_t oldSignal_ = nullptr;
};


inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

inline void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Everything a store keeps aside in dir: prefs.db.corrupt-* and their logs.
inline std::vector<fs::path> AsideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

class RawDb {
  public:
    explicit RawDb(const fs::path& file, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {
        if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK)
            ADD_FAILURE() << sqlite3_errmsg(db);
    }
    ~RawDb() { sqlite3_close(db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    int Exec(const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

    // First column of the first row, "" if there is none; "<error: ...>" on failure.
    std::string Text(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            out = std::string("<error: ") + sqlite3_errmsg(db) + ">";
        else if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return out;
    }

    sqlite3* db = nullptr;
};

class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pawnfall-prefs-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        dir = root / "data";
        pf::Log::OpenFile((root / "log.txt").string());
    }
    void TearDown() override {
        pf::PlayerPrefs::Close();
        pf::Log::CloseFile();
        fs::remove_all(root);
    }

    fs::path File() const { return dir / "prefs.db"; }
    std::string LogText() const { return ReadFile(root / "log.txt"); }

    fs::path root, dir;
};
