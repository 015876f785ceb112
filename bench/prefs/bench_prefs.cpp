// Cost of the preference store: write-through sets (one committed transaction each) and
// mirrored reads, against a real file in a scratch folder.

#include <benchmark/benchmark.h>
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
