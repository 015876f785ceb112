#pragma once
// The game-event trace on disk, one JSON object per line. A trace that cannot be
// written fails the run instead of going missing in silence: the first failure (the
// open, a write, the final flush or close) is kept with its reason, and nothing more
// is written after it.

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace pf {

class EventTraceFile {
  public:
    // Creates or truncates the file; ok() tells whether it opened. With `eachLine`
    // every event reaches the file as it happens, for tools that read the trace of a
    // run they are driving.
    explicit EventTraceFile(std::string path, bool eachLine = false);
    ~EventTraceFile();
    EventTraceFile(const EventTraceFile&) = delete;
    EventTraceFile& operator=(const EventTraceFile&) = delete;

    bool ok() const { return error_.empty(); }
    void Write(const nlohmann::json& event);
    // Flushes and closes the file; false when anything since the open failed.
    bool Close();
    // "cannot write the event trace PATH: REASON", once something failed.
    const std::string& error() const { return error_; }

  private:
    void Fail(const char* doing, int err);

    std::string path_;
    std::FILE* file_ = nullptr;
    bool eachLine_ = false;
    std::string error_;
};

}  // namespace pf
