// Loading the authored tables: all of data/ as the program reads it at start, and the
// parser on inputs far larger or deeper than any table, where the cost must follow the
// file's size (a deep file is refused at the nesting limit).
// This machine is shared: other work slows some repetitions, never speeds one up, so
// compare the fastest repetitions ("min" rows) of two builds run side by side.

#include <benchmark/benchmark.h>

#include <string>

#include "app/GameScene.h"
#include "engine/content/ContentDir.h"
#include "engine/content/ContentError.h"
#include "engine/content/JsonView.h"

namespace {

using namespace pf;

void BM_LoadAllTables(benchmark::State& state) {
    for (auto _ : state) {
        ContentDir dir(PAWNFALL_CONTENT_DIR);
        GameContent content = GameContent::Load(dir);
        benchmark::DoNotOptimize(content);
    }
}
BENCHMARK(BM_LoadAllTables)->Unit(benchmark::kMicrosecond);

// Arrays nested range(0) deep: once quadratic (1.9 GB and seconds at 40,000), now refused
// at the limit after reading a few bytes.
void BM_RefuseDeepNesting(benchmark::State& state) {
    const size_t depth = size_t(state.range(0));
    const std::string text = std::string(depth, '[') + std::string(depth, ']');
    for (auto _ : state) {
        try {
            JsonView::Parse("data/deep.json", text);
        } catch (const ContentError& e) {
            benchmark::DoNotOptimize(e.what());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_RefuseDeepNesting)->Arg(1000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A valid table of range(0) bytes: rows of small objects, a few levels deep.
void BM_ParseWideTable(benchmark::State& state) {
    const size_t bytes = size_t(state.range(0));
    std::string text = "{\"rows\": [";
    const std::string row = "{\"name\": \"pawn\", \"force\": [1.5, 2, 3], \"loop\": true},";
    while (text.size() + row.size() + 2 < bytes) text += row;
    text += "{}]}";
    for (auto _ : state) benchmark::DoNotOptimize(JsonView::Parse("data/wide.json", text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseWideTable)->Arg(64 << 10)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
