// Cost of the preference store: write-through sets (one committed transaction each) and
// mirrored reads, against a real file in a scratch folder, next to a bare SQLite upsert
// (BM_BareUpsert, the floor a set cannot go below); BM_SetInt should stay within 1.5x of it
// in the same run.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;
using pf::PlayerPrefs;

// A store in a fresh scratch folder, seeded with 100 keys like a played-in save.
class ScratchStore {
  public:
    ScratchStore() {
        char tmpl[] = "/tmp/pawnfall-bench-prefs-XXXXXX";
        if (!mkdtemp(tmpl)) return;
        dir_ = tmpl;
        PlayerPrefs::Open(dir_);
        for (int i = 0; i < 100; ++i) PlayerPrefs::SetInt("key" + std::to_string(i), i);
    }
    ~ScratchStore() {
        PlayerPrefs::Close();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

  private:
    fs::path dir_;
};

void BM_SetInt(benchmark::State& state) {
    ScratchStore store;
    int i = 0;
    for (auto _ : state) PlayerPrefs::SetInt("coins", ++i);
}
BENCHMARK(BM_SetInt);

void BM_GetInt(benchmark::State& state) {
    ScratchStore store;
    for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::GetInt("key42", -1));
}
BENCHMARK(BM_GetInt);

void BM_SetString(benchmark::State& state) {
    ScratchStore store;
    std::string value = "player-name-";
    int i = 0;
    for (auto _ : state) {
        value.resize(12);
        value += std::to_string(++i);
        PlayerPrefs::SetString("playerName", value);
    }
}
BENCHMARK(BM_SetString);

// The reference for a set: a bare SQLite write-through upsert into the same table with the
// same durability (WAL, synchronous=NORMAL, one committed transaction per row), its statement
// prepared once. Arg 0 uses SQLite's default locking, arg 1 the exclusive locking the store
// uses, so the store's own cost is the gap to /1.
class BareStore {
  public:
    explicit BareStore(bool exclusive) {
        char tmpl[] = "/tmp/pawnfall-bench-bare-XXXXXX";
        if (!mkdtemp(tmpl)) return;
        dir_ = tmpl;
        sqlite3_open((dir_ / "prefs.db").c_str(), &db_);
        if (exclusive) sqlite3_exec(db_, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v3(db_,
                           "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
        for (int i = 0; i < 100; ++i) Upsert("key" + std::to_string(i), i);
    }
    ~BareStore() {
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    bool Upsert(std::string_view key, int value) {
        sqlite3_bind_text(upsert_, 1, key.data(), int(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, 1);
        sqlite3_bind_int(upsert_, 3, value);
        int rc = sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
        return rc == SQLITE_DONE;
    }

  private:
    fs::path dir_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

void BM_BareUpsert(benchmark::State& state) {
    BareStore store(state.range(0) != 0);
    int i = 0;
    for (auto _ : state)
        if (!store.Upsert("coins", ++i)) state.SkipWithError("upsert failed");
}
BENCHMARK(BM_BareUpsert)->Arg(0)->Arg(1);
}  // namespace
