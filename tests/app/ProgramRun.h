#pragma once
// Runs the pawnfall binary as a script would and keeps what it printed, stdout and
// stderr apart.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace pf::apptest {

struct ProgramRun {
    int status = -1;  // exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

// `args` goes through the shell as written after the binary's path; `env` (shell
// assignments such as "A=1 B=2") before it.
ProgramRun Execute(const std::string& args, const std::string& env = "");

// A fresh, empty folder under the temporary directory, removed with the object. Its
// name carries the process id: other builds of the tests may run at the same time.
struct ScratchDir {
    explicit ScratchDir(const std::string& name);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::filesystem::path path;
};

// The JSON object on the last line of `out` (the run's summary).
nlohmann::json LastLineJson(const std::string& out);

}  // namespace pf::apptest
