#include "engine/prefs/PrefsLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace pf {

namespace {

bool IsNotWritable(int err) {
    return err == EACCES || err == EPERM || err == EROFS;
}

// The pid the holder wrote, or empty if it has not written it yet.
std::string ReadHolder(int fd) {
    char buf[32] = {};
    ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
    std::string pid(buf, n > 0 ? size_t(n) : 0);
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    return pid.find_first_not_of("0123456789") == std::string::npos ? pid : std::string();
}

}  // namespace

PrefsLock::Result PrefsLock::Acquire(const std::filesystem::path& dir, std::string& problem) {
    Release();
    const std::string path = (dir / "prefs.lock").string();
    // Close-on-exec: a child process must not inherit, and so keep, the lock.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        int err = errno;
        if (IsNotWritable(err)) {
            problem = Str("cannot write in ", dir.string(), ": ", std::strerror(err));
            return Result::ReadOnly;
        }
        problem = Str("cannot open ", path, ": ", std::strerror(err));
        return Result::Failed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        if (err == EWOULDBLOCK) {
            // A holder that has only just taken the lock writes its pid a moment later.
            std::string holder = ReadHolder(fd);
            for (int tries = 0; holder.empty() && tries < 50; ++tries) {
                usleep(1000);
                holder = ReadHolder(fd);
            }
            problem = Str(dir.string(), " is in use by another copy of the game",
                          holder.empty() ? std::string() : Str(" (process ", holder, ")"));
            close(fd);
            return Result::Busy;
        }
        problem = Str("cannot lock ", path, ": ", std::strerror(err));
        close(fd);
        return Result::Failed;
    }
    // A folder that has become read-only can still hold an old, writable lock file.
    if (access(dir.c_str(), W_OK) != 0) {
        int err = errno;
        problem = Str("cannot write in ", dir.string(), ": ", std::strerror(err));
        close(fd);
        return Result::ReadOnly;
    }
    std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != ssize_t(pid.size())) {
        // Only the message of a refused second copy loses the pid; the lock itself holds.
        Log::Warning(Str("prefs: cannot write the pid into ", path, ": ", std::strerror(errno)));
    }
    fd_ = fd;
    return Result::Held;
}

void PrefsLock::Release() {
    if (fd_ < 0) return;
    close(fd_);  // releases the flock
    fd_ = -1;
}

}  // namespace pf
