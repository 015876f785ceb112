#include "engine/content/ContentDir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <utility>

#include "engine/content/ContentError.h"
#include "engine/content/ContentLimits.h"
#include "engine/content/ContentText.h"

namespace fs = std::filesystem;

namespace pf {
namespace {

// Closes the descriptor however the read ends.
struct FileHandle {
    int fd = -1;
    ~FileHandle() {
        if (fd >= 0) ::close(fd);
    }
};

// What a file that is not a regular one is, for "is a named pipe, not a regular file".
std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string LinkTarget(const fs::path& path) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(path, ec);
    return ec ? std::string() : target.string();
}

std::string SizeProblem(uintmax_t bytes) {
    return "is " + std::to_string(bytes) + " bytes, over the limit of " +
           std::to_string(content::kMaxFileBytes) + " bytes (" +
           std::to_string(content::kMaxFileBytes >> 20) + " MB)";
}

}  // namespace

ContentDir::ContentDir(fs::path dir) : dir_(std::move(dir)) {
    // absolute() so "." and "../data" still show a real name; a trailing slash has an empty
    // last component, so step back over it.
    std::error_code ec;
    fs::path full = fs::absolute(dir_, ec);
    if (ec) full = dir_;
    full = full.lexically_normal();
    if (!full.has_filename() && full.has_parent_path() && full != full.root_path()) full = full.parent_path();
    name_ = full.filename().string();
    if (name_.empty()) name_ = full.string();
}

std::string ContentDir::DisplayName(std::string_view file) const {
    return name_ + "/" + std::string(file);
}

JsonView ContentDir::Load(std::string_view file) const {
    return *Read(file, false);
}

std::optional<JsonView> ContentDir::LoadOptional(std::string_view file) const {
    return Read(file, true);
}

std::optional<JsonView> ContentDir::Read(std::string_view file, bool optional) const {
    const std::string name = DisplayName(file);
    const fs::path path = dir_ / file;
    auto fail = [&](const std::string& problem) { throw ContentError(name, "/", problem); };

    // Opened without blocking, so a named pipe with no writer cannot hold the start up; what it
    // is gets checked on the open file, so it cannot be swapped in between.
    FileHandle f;
    f.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (f.fd < 0) {
        const int err = errno;
        struct stat link {};
        const bool isLink = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
        if (err == ENOENT && isLink)
            fail("is a link to " + JsonView::Quoted(LinkTarget(path)) + ", which does not exist");
        if (err == ENOENT) {
            if (optional) return std::nullopt;
            fail("file not found");
        }
        if (err == ELOOP) fail("is a link that loops back on itself (too many levels of links)");
        if (err == EACCES) fail("cannot be read: permission denied");
        if (err == ENOTDIR) fail("cannot be read: a folder on its path is a file");
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            fail("is " + KindOf(st.st_mode) + ", not a regular file");
        fail(std::string("cannot be read: ") + std::strerror(err));
    }

    struct stat st {};
    if (::fstat(f.fd, &st) != 0) fail(std::string("cannot be read: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) {
        std::string what = KindOf(st.st_mode);
        struct stat link {};
        if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            what = "a link to " + JsonView::Quoted(LinkTarget(path)) + ", which is " + what;
        fail("is " + what + (S_ISDIR(st.st_mode) ? ", not a file" : ", not a regular file"));
    }
    if (uintmax_t(st.st_size) > content::kMaxFileBytes) fail(SizeProblem(uintmax_t(st.st_size)));

    // Read to one byte past the limit, in case the file grew since it was measured.
    std::string text(size_t(st.st_size), '\0');
    size_t have = 0;
    for (;;) {
        if (have == text.size()) {
            if (text.size() > content::kMaxFileBytes) fail(SizeProblem(text.size()));
            text.resize(std::min(text.size() + 4096, content::kMaxFileBytes + 1));
        }
        const ssize_t n = ::read(f.fd, text.data() + have, text.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(std::string("cannot be read: ") + std::strerror(errno));
        if (n == 0) break;
        have += size_t(n);
    }
    text.resize(have);
    return JsonView::Parse(name, text);
}

}  // namespace pf
