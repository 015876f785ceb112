/*
 * Writes events as JSON lines through a buffered C stream, where an error may surface only at a
 * later flush, so the outcome is settled only once Close() returns.
 */
#include "app/EventTraceFile.h"

#include <cerrno>
#include <cstring>

namespace pf {

EventTraceFile::EventTraceFile(std::string path, bool eachLine) : path_(std::move(path)), eachLine_(eachLine) {
    // A call may fail without setting errno; clearing it first keeps a stale value from being
    // reported as the reason.
    errno = 0;
    file_ = std::fopen(path_.c_str(), "w");
    if (!file_) Fail("open", errno);
}

EventTraceFile::~EventTraceFile() {
    // Close() reports; a trace dropped without it is closed quietly.
    if (file_) std::fclose(file_);
}

void EventTraceFile::Fail(const char* doing, int err) {
    if (!error_.empty()) return;
    error_ = std::string("cannot ") + doing + " the event trace " + path_ + ": " +
             (err ? std::strerror(err) : "unknown error");
}

void EventTraceFile::Write(const nlohmann::json& event) {
    if (!file_ || !ok()) return;
    const std::string line = event.dump() + '\n';
    errno = 0;
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) Fail("write", errno);
    errno = 0;
    if (eachLine_ && ok() && std::fflush(file_) != 0) Fail("write", errno);
}

bool EventTraceFile::Close() {
    if (file_) {
        errno = 0;
        if (std::fflush(file_) != 0) Fail("write", errno);
        errno = 0;
        if (std::fclose(file_) != 0) Fail("close", errno);
        // fclose ends the stream even when it fails, so the destructor or a second Close() must
        // not touch it again.
        file_ = nullptr;
    }
    return ok();
}

}  // namespace pf
