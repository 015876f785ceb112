/*
 * Copies the content folder once into a scratch directory, then for each input overwrites one
 * table there, runs the reset if there is one, and calls the loader. A ContentError is accepted
 * only if its text passes three checks; a failed check prints to stderr and aborts, which the
 * fuzzer sees as a crash. Other exceptions are not caught here, so they leave Run.
 */
#include "content/ContentFuzzer.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

#include "engine/content/ContentDir.h"
#include "engine/content/ContentError.h"
#include "engine/content/ContentText.h"

namespace fs = std::filesystem;

namespace pf {

namespace {

// Longest line a refusal may print: 64 pointer tokens of a cut name each, and a problem.
constexpr std::size_t kMaxMessage = 8192;

[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "content fuzz finding: %s\n", what.c_str());
    std::abort();
}

}  // namespace

ContentFuzzer::ContentFuzzer(std::string table, std::function<void(ContentDir&)> load,
                             std::function<void()> reset)
    : table_(std::move(table)), load_(std::move(load)), reset_(std::move(reset)) {
    // Memory-backed when the machine has it: every input is a file write.
    std::string base = fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string();
    // mkdtemp replaces the six X characters in place, so tmpl holds the real path afterwards.
    std::string tmpl = base + "/pawnfall-fuzz-XXXXXX";
    if (!mkdtemp(tmpl.data())) Finding("cannot make a scratch folder in " + base);
    root_ = tmpl;
    fs::copy(PAWNFALL_CONTENT_DIR, fs::path(root_) / "data", fs::copy_options::recursive);
}

ContentFuzzer::~ContentFuzzer() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(root_, ec);
}

int ContentFuzzer::Run(const uint8_t* data, std::size_t size) {
    const fs::path dir = fs::path(root_) / "data";
    {
        // The inner scope closes the stream before the loader opens the table, so buffered bytes
        // reach the file first.
        std::ofstream out(dir / table_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        if (!out) Finding("cannot write " + (dir / table_).string());
    }
    if (reset_) reset_();
    try {
        ContentDir content(dir);
        load_(content);
    } catch (const ContentError& e) {
        const std::string line = e.what();
        // rfind from position 0 is a prefix test: for arena.json the line must begin with
        // "data/arena.json: ".
        if (line.rfind("data/" + table_ + ": ", 0) != 0) Finding("names another file: " + line);
        if (content::PrintableText(line) != line) Finding("not one line of valid text: " + line);
        if (line.size() > kMaxMessage) Finding("a " + std::to_string(line.size()) + "-byte message");
    }
    return 0;
}

}  // namespace pf
