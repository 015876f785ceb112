#pragma once
// Windowed benchmarks bring their own X server when none is set: the process runs itself
// again under tools/xvfb-run.sh, so `bench_x` works the same from a desktop and from CI.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace pf::bench {

// Returns when a display is set, or when the run under Xvfb could not start (the caller
// then carries on and reports its own failure to open a window).
inline void RunUnderXvfbWithoutDisplay(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if ((display && *display) || std::getenv("PAWNFALL_UNDER_XVFB")) return;
    setenv("PAWNFALL_UNDER_XVFB", "1", 1);
    std::string script = std::string(PAWNFALL_SOURCE_DIR) + "/tools/xvfb-run.sh";
    std::vector<char*> args{script.data()};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execv(script.c_str(), args.data());
}

// The whole main of a windowed benchmark: under Xvfb when there is no display, then the
// registered benchmarks.
inline int RunWindowedBenchmarks(int argc, char** argv) {
    RunUnderXvfbWithoutDisplay(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace pf::bench
