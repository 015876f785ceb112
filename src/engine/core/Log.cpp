/*
 * Writes each message to stderr if its level reaches the threshold, and to the log file if one is
 * open. A single mutex guards both settings and the writing, so lines from different threads do
 * not mix.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace pf {
namespace {
// The start-up's helper threads (the window's, the font's) log too.
std::mutex g_mutex;
FILE* g_file = nullptr;
LogLevel g_stderrLevel = LogLevel::Warning;

const char* Name(LogLevel l) {
    switch (l) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}
}  // namespace

void Log::OpenFile(const std::string& path) {
    std::lock_guard lock(g_mutex);
    if (g_file) std::fclose(g_file);
    // Appends to what the file already holds. A failed open leaves null, and Write then skips the
    // file.
    g_file = std::fopen(path.c_str(), "a");
}

void Log::CloseFile() {
    std::lock_guard lock(g_mutex);
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
}

void Log::SetStderrLevel(LogLevel level) {
    std::lock_guard lock(g_mutex);
    g_stderrLevel = level;
}

void Log::Write(LogLevel level, std::string_view m) {
    std::lock_guard lock(g_mutex);
    // The length is passed because a string_view need not end in a null character.
    if (level >= g_stderrLevel) std::fprintf(stderr, "%s: %.*s\n", Name(level), int(m.size()), m.data());
    if (g_file) {
        std::fprintf(g_file, "%s: %.*s\n", Name(level), int(m.size()), m.data());
        std::fflush(g_file);
    }
}

}  // namespace pf
