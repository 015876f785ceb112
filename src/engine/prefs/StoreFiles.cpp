/*
 * Sets store files aside under an unused name, by rename or by copy, and deletes what SQLite can
 * rebuild. Each operation that sets something aside first picks one base name that is free for the
 * file, log and index alike, so that a store and its log keep matching names. Filesystem errors
 * are logged and come back as an empty path instead of an exception. Checking a name and using it
 * are separate steps, so callers need to be the folder's only writer.
 */
#include "engine/prefs/StoreFiles.h"

#include <ctime>
#include <string>
#include <system_error>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace pf {

namespace {

// Looks at the entry itself without following links, so a dangling symlink still counts as taken.
bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// <file>.corrupt-<unix time>, with -n added until neither it nor its log or index exists.
std::string FreeName(const fs::path& file) {
    std::string base = Str(file.string(), ".corrupt-", static_cast<long long>(std::time(nullptr)));
    std::string aside = base;
    // rename would silently replace an earlier aside file. A second call within the same second
    // finds the base taken and gets "-1".
    for (int n = 1; Exists(aside) || Exists(aside + "-wal") || Exists(aside + "-shm"); ++n)
        aside = Str(base, '-', n);
    return aside;
}

void RemoveQuietly(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
    if (ec) Log::Warning(Str("prefs: cannot remove ", p.string(), ": ", ec.message()));
}

}  // namespace

fs::path StoreFiles::Wal(const fs::path& file) {
    return file.string() + "-wal";
}

fs::path StoreFiles::Shm(const fs::path& file) {
    return file.string() + "-shm";
}

// A missing path makes file_size fail, so it reads as having no bytes.
bool StoreFiles::HasBytes(const fs::path& p) {
    std::error_code ec;
    auto size = fs::file_size(p, ec);
    return !ec && size > 0;
}

fs::path StoreFiles::MoveAside(const fs::path& file, bool keepWal) {
    std::string aside = FreeName(file);
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        Log::Error(Str("prefs: cannot move ", file.string(), " aside to ", aside, ": ", ec.message()));
        return {};
    }
    if (keepWal && Exists(Wal(file))) {
        fs::rename(Wal(file), aside + "-wal", ec);
        if (ec) {
            // Apart, the two would be worth less than together where they were.
            Log::Error(
                Str("prefs: cannot move ", Wal(file).string(), " aside to ", aside, "-wal: ", ec.message()));
            std::error_code back;
            fs::rename(aside, file, back);
            return {};
        }
    } else if (Exists(Wal(file))) {
        RemoveQuietly(Wal(file));  // made by SQLite while it looked at the file; holds nothing
    }
    RemoveShm(file);
    return aside;
}

fs::path StoreFiles::CopyAside(const fs::path& file) {
    std::string aside = FreeName(file);
    std::error_code ec;
    fs::copy_file(file, aside, ec);
    // Runs only if the first copy worked; one error code then covers both, and either failure
    // removes both copies.
    if (!ec && Exists(Wal(file))) fs::copy_file(Wal(file), aside + "-wal", ec);
    if (ec) {
        Log::Error(Str("prefs: cannot copy ", file.string(), " aside to ", aside, ": ", ec.message()));
        std::error_code ignored;
        fs::remove(aside, ignored);
        fs::remove(aside + "-wal", ignored);
        return {};
    }
    return aside;
}

fs::path StoreFiles::MoveOrphanWalAside(const fs::path& file) {
    std::string aside = FreeName(file);
    std::error_code ec;
    fs::rename(Wal(file), aside + "-wal", ec);
    if (ec) {
        Log::Error(
            Str("prefs: cannot move ", Wal(file).string(), " aside to ", aside, "-wal: ", ec.message()));
        return {};
    }
    RemoveShm(file);
    // No file exists under the bare name here, so the log's own name is returned.
    return aside + "-wal";
}

void StoreFiles::RemoveShm(const fs::path& file) {
    if (Exists(Shm(file))) RemoveQuietly(Shm(file));
}

}  // namespace pf
