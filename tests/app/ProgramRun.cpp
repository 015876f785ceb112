/*
 * Runs the program through the shell, taking stdout from a pipe and stderr from a temporary file
 * read back after the exit. It also makes scratch folders and parses a run's last line.
 */
#include "ProgramRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace pf::apptest {

ProgramRun Execute(const std::string& args, const std::string& env) {
    ProgramRun r;
    const fs::path errFile =
        fs::temp_directory_path() / ("pawnfall-program-stderr-" + std::to_string(getpid()));
    const std::string cmd = env + " " + PAWNFALL_BINARY + " " + args + " 2>" + errFile.string();
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    // Waits for the exit, so the stderr file is complete when read.
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream err(errFile);
    std::stringstream text;
    text << err.rdbuf();
    r.err = text.str();
    std::error_code ec;
    fs::remove(errFile, ec);
    return r;
}

ScratchDir::ScratchDir(const std::string& name)
    : path(fs::temp_directory_path() / ("pawnfall-program-" + name + "-" + std::to_string(getpid()))) {
    // Clears what an earlier process with the same id left.
    fs::remove_all(path);
    fs::create_directories(path);
}

ScratchDir::~ScratchDir() {
    // With an error code, a failed removal does not throw from the destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
}

nlohmann::json LastLineJson(const std::string& out) {
    // Skips closing newlines: "a\nb\n" gives "b".
    auto end = out.find_last_not_of('\n');
    auto start = out.rfind('\n', end);
    return nlohmann::json::parse(out.substr(start == std::string::npos ? 0 : start + 1, end + 1));
}

}  // namespace pf::apptest
