#pragma once
// The one-writer rule of a settings folder: an exclusive flock on <dir>/prefs.lock, held while
// the store is open. The kernel drops it when the process ends, however it ends, so a crash
// never leaves the folder locked. The holder's pid is written into the file for messages.

#include <filesystem>
#include <string>

namespace pf {

class PrefsLock {
  public:
    enum class Result {
        Held,      // this process now holds the folder
        Busy,      // another process holds it
        ReadOnly,  // the lock file cannot be made or written: the folder is not writable
        Failed,    // anything else (a directory in the lock file's place, no space, ...)
    };

    PrefsLock() = default;
    ~PrefsLock() { Release(); }
    PrefsLock(const PrefsLock&) = delete;
    PrefsLock& operator=(const PrefsLock&) = delete;

    // Unless Held, `problem` is one line saying why: the holder, or what the system refused.
    Result Acquire(const std::filesystem::path& dir, std::string& problem);
    void Release();
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

}  // namespace pf
