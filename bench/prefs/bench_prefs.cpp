// Cost of the preference store: write-through sets (one committed transaction each) and
// mirrored reads, against a real file in a scratch folder. BM_BareUpsert is the floor a
// set cannot go below: the same upsert on a connection with the store's settings, with
// nothing around it; BM_SetInt should stay within 1.5x of it in the same run.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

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

void BM_BareUpsert(benchmark::State& state) {
    char tmpl[] = "/tmp/pawnfall-bench-sqlite-XXXXXX";
    if (!mkdtemp(tmpl)) return state.SkipWithError("no scratch folder");
    const fs::path dir = tmpl;
    sqlite3* db = nullptr;
    sqlite3_open((dir / "prefs.db").c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)", nullptr,
                 nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v3(db,
                       "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                       "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                       -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    auto upsert = [st](const std::string& key, int value) {
        sqlite3_bind_text(st, 1, key.c_str(), int(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(st, 2, 1);
        sqlite3_bind_int(st, 3, value);
        sqlite3_step(st);
        sqlite3_reset(st);
    };
    for (int i = 0; i < 100; ++i) upsert("key" + std::to_string(i), i);
    const std::string coins = "coins";
    int i = 0;
    for (auto _ : state) upsert(coins, ++i);
    sqlite3_finalize(st);
    sqlite3_close(db);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_BareUpsert);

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

}  // namespace
