#include "engine/content/ContentDir.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "engine/content/ContentError.h"

namespace fs = std::filesystem;

namespace pf {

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

bool ContentDir::Has(std::string_view file) const {
    std::error_code ec;
    return fs::is_regular_file(dir_ / file, ec);
}

JsonView ContentDir::Load(std::string_view file) const {
    const std::string name = DisplayName(file);
    const fs::path path = dir_ / file;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) throw ContentError(name, "/", "file not found");
    if (fs::is_directory(status)) throw ContentError(name, "/", "is a folder, not a file");

    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(name, "/", std::string("cannot be read: ") + std::strerror(errno));
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw ContentError(name, "/", std::string("cannot be read: ") + std::strerror(errno));
    return JsonView::Parse(name, text);
}

}  // namespace pf
