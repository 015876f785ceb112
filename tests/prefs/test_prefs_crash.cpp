// The writer process is killed with SIGKILL at random moments, again and again against the
// same file; every set it acknowledged must be on disk and the file must stay sound.

#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "CrashStream.h"
#include "PrefsFixture.h"

using pf::PlayerPrefs;

namespace {

struct WriterRun {
    std::vector<long> acked;
    int status = 0;
};

// Starts the writer on dir, reads its acknowledgements for `delayUs`, then kills it.
WriterRun RunAndKill(const fs::path& dir, long delayUs) {
    WriterRun run;
    ChildProcess writer;
    if (!writer.Start({PREFS_CRASH_WRITER, dir.string()})) return run;
    writer.ReadFor(delayUs);  // stops early if the writer ends on its own; the status says why
    writer.Kill();
    run.status = writer.Wait();
    // Lines already in the pipe were printed before the kill, so they count as acknowledged.
    writer.ReadRest();
    const std::string& out = writer.output;
    for (size_t at = 0, nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1)
        run.acked.push_back(std::stol(out.substr(at, nl - at)));
    return run;
}

// Kills per run of the test: PAWNFALL_PREFS_KILLS, 20 by default (make soak runs 200).
int KillCount() {
    const char* v = std::getenv("PAWNFALL_PREFS_KILLS");
    int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 20;
}

// Looks a stream key up behind the store's back; "" if it is present with the right value.
std::string CheckRow(RawDb& raw, long i) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw.db, "SELECT type, value FROM prefs WHERE key = ?1", -1, &st, nullptr);
    std::string key = prefs_crash::Key(i), problem;
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_ROW) {
        problem = key + " is missing";
    } else {
        bool ok = false;
        switch (sqlite3_column_int(st, 0)) {
            case 1:
                ok = sqlite3_column_int64(st, 1) == prefs_crash::IntValue(i);
                break;
            case 2:
                ok = sqlite3_column_double(st, 1) == double(prefs_crash::FloatValue(i));
                break;
            case 3:
                ok = reinterpret_cast<const char*>(sqlite3_column_text(st, 1)) == prefs_crash::StringValue(i);
                break;
        }
        if (!ok) problem = key + " has the wrong value";
    }
    sqlite3_finalize(st);
    return problem;
}

}  // namespace

TEST_F(PrefsTest, AcknowledgedSetsSurviveSigkill) {
    const unsigned seed = 20240611;
    const int runs = KillCount();
    std::mt19937 rng(seed);
    std::uniform_int_distribution<long> delayUs(0, 50000);
    fs::create_directories(dir);

    long maxAcked = -1, totalAcked = 0;
    for (int r = 0; r < runs; ++r) {
        long delay = delayUs(rng);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", run " + std::to_string(r) + ", killed after " +
                     std::to_string(delay) + " us");
        WriterRun run = RunAndKill(dir, delay);
        ASSERT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL)
            << "the writer ended by itself with status " << run.status;
        for (size_t k = 1; k < run.acked.size(); ++k) ASSERT_EQ(run.acked[k], run.acked[k - 1] + 1);
        if (run.acked.empty()) continue;
        // It continues the stream: nothing acknowledged before is written again.
        EXPECT_GT(run.acked.front(), maxAcked);
        maxAcked = run.acked.back();
        totalAcked += long(run.acked.size());

        // Checked after every run, as the killed writer left it: a lost row would otherwise be
        // rewritten, with the same value, by the next run and go unnoticed. Reading the log in
        // exclusive mode makes no index file, and without a checkpoint on close nothing changes.
        RawDb raw(File());
        sqlite3_db_config(raw.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        raw.Exec("PRAGMA locking_mode = EXCLUSIVE");
        ASSERT_EQ(raw.Text("PRAGMA integrity_check"), "ok");
        for (long i : run.acked) {
            std::string problem = CheckRow(raw, i);
            ASSERT_EQ(problem, "");
        }
    }
    ASSERT_GT(totalAcked, 0) << "the writer never got to acknowledge a set";
    std::printf("%d kills, %ld sets acknowledged and found\n", runs, totalAcked);

    // The store opens it as a healthy file and sees a gap-free prefix k0..k(n-1).
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
    EXPECT_EQ(LogText().find("prefs:"), std::string::npos) << LogText();
    long n = 0;
    while (PlayerPrefs::HasKey(prefs_crash::Key(n))) ++n;
    EXPECT_GT(n, maxAcked);
    for (long i = 0; i < n; ++i) {
        std::string key = prefs_crash::Key(i);
        switch (i % 3) {
            case 0:
                ASSERT_EQ(PlayerPrefs::GetInt(key, -1), prefs_crash::IntValue(i)) << key;
                break;
            case 1:
                ASSERT_EQ(PlayerPrefs::GetFloat(key, -1.0f), prefs_crash::FloatValue(i)) << key;
                break;
            default:
                ASSERT_EQ(PlayerPrefs::GetString(key), prefs_crash::StringValue(i)) << key;
                break;
        }
    }
    // "last" follows each key: it is never ahead of the keys, and never behind an
    // acknowledged index. (Each run killed between its first key and its first "last"
    // leaves it one more behind the keys, so how far behind is not fixed.)
    int last = PlayerPrefs::GetInt(prefs_crash::kLastKey, -1);
    EXPECT_LE(last, n - 1) << "keys " << n;
    EXPECT_GE(last, maxAcked) << "keys " << n;
    PlayerPrefs::Close();

    RawDb raw(File());
    EXPECT_EQ(raw.Text("PRAGMA integrity_check"), "ok");
    std::set<long> present;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw.db, "SELECT key FROM prefs", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (key == prefs_crash::kLastKey) continue;
        ASSERT_TRUE(key.size() > 1 && key[0] == 'k' &&
                    key.find_first_not_of("0123456789", 1) == std::string::npos)
            << "unexpected key " << key;
        present.insert(std::stol(key.substr(1)));
    }
    sqlite3_finalize(st);
    ASSERT_EQ(long(present.size()), n) << "keys beyond the prefix: the stream has a gap";
    if (n > 0) {
        EXPECT_EQ(*present.rbegin(), n - 1);
    }
}
