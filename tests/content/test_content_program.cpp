// The program with hostile content: it stops with status 2 and exactly one line, before any
// saved setting is opened, however the table is spoiled.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    // Stays -1 when the command cannot be started or does not end by a normal exit, so it matches
    // no expected status.
    int status = -1;
    std::string out;
};

ProgramRun Execute(const std::string& args) {
    ProgramRun r;
    // The pipe carries standard output alone, so standard error is joined to it. The shell splits
    // args at spaces; the paths passed here contain none.
    const std::string cmd = std::string(PAWNFALL_BINARY) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    // Reads to the end before pclose, so a long output cannot fill the pipe and block the program.
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int raw = pclose(p);
    // pclose returns a wait status, not the exit code, which has to be unpacked from it.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

struct Case {
    const char* name;
    std::function<void(const fs::path& data)> spoil;
    int status;
    std::string out;  // the whole output; empty: not compared
};

TEST(ContentProgram, HostileTablesStopTheStartWithOneLine) {
    const Case cases[] = {
        // Once 1.9 GB and seconds at 40,000 deep, and an uncaught bad_alloc at 100,000.
        {"100,000 arrays deep",
         [](const fs::path& d) {
             std::ofstream(d / "match.json", std::ios::trunc)
                 << std::string(100000, '[') << std::string(100000, ']');
         },
         2, "data/match.json: " + Repeat("/0", 64) + ": nested deeper than 64 levels\n"},
        // Once a start that never ended.
        {"named pipe as the optional camera table",
         [](const fs::path& d) {
             // mkfifo fails on a name that exists, so the copied table goes first.
             fs::remove(d / "camera.json");
             ASSERT_EQ(mkfifo((d / "camera.json").c_str(), 0644), 0);
         },
         2, "data/camera.json: /: is a named pipe, not a regular file\n"},
        {"optional camera table left out", [](const fs::path& d) { fs::remove(d / "camera.json"); }, 0, ""},
    };
    // An array, not a pointer to a literal, because mkdtemp writes the final name into it.
    char tmpl[] = "/tmp/pawnfall-content-program-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path root = tmpl;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both folders are renewed for each case: one case's damage must not reach the next, and a
        // prefs.db found later can come from this run alone.
        const fs::path data = root / "data", saved = root / "saved";
        fs::remove_all(data);
        fs::remove_all(saved);
        fs::copy(PAWNFALL_CONTENT_DIR, data, fs::copy_options::recursive);
        c.spoil(data);
        const ProgramRun r = Execute("--headless --match --frames 10 --content " + data.string() +
                                     " --data-dir " + saved.string());
        EXPECT_EQ(r.status, c.status) << r.out;
        if (!c.out.empty()) {
            EXPECT_EQ(r.out, c.out);
        }
        // The case that starts normally is left out, as it may save its settings.
        if (c.status == 2) {
            EXPECT_FALSE(fs::exists(saved / "prefs.db"));
        }
    }
    fs::remove_all(root);
}

}  // namespace
