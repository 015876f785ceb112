#pragma once
// Program log: warnings and errors go to stderr; every line also goes to the log
// file once one is opened (pawnfall.log in the data directory).

#include <sstream>
#include <string>
#include <string_view>

namespace pf {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    static void OpenFile(const std::string& path);
    static void CloseFile();
    static void SetStderrLevel(LogLevel level);
    static void Write(LogLevel level, std::string_view message);

    static void Debug(std::string_view m) { Write(LogLevel::Debug, m); }
    static void Info(std::string_view m) { Write(LogLevel::Info, m); }
    static void Warning(std::string_view m) { Write(LogLevel::Warning, m); }
    static void Error(std::string_view m) { Write(LogLevel::Error, m); }
};

// Builds a message from streamable parts: Log::Info(Str("saved ", n, " keys")).
template <class... Parts>
std::string Str(const Parts&... parts) {
    std::ostringstream os;
    (os << ... << parts);
    return os.str();
}

}  // namespace pf
