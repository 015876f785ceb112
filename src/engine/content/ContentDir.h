#pragma once
// The folder of authored tables. Files are named in messages by the folder's own name and
// the file ("data/forces.json"), which is what an author sees in the source tree.
//
// Only regular files are read (links are followed), and only up to kMaxFileBytes: a named
// pipe, a device, a folder or an oversized file is refused before anything is read, with the
// reason it really is ("is a named pipe", "links loop", "permission denied", ...).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/content/JsonView.h"

namespace pf {

class ContentDir {
  public:
    explicit ContentDir(std::filesystem::path dir);

    const std::filesystem::path& Path() const { return dir_; }
    // "data/forces.json" for "forces.json".
    std::string DisplayName(std::string_view file) const;

    // Reads and parses one table and returns its root. Throws ContentError when the file is
    // missing or cannot be read ("data/forces.json: /: file not found") or is not valid JSON
    // ("data/forces.json: line 3, column 7: syntax error ..."; an empty file is one too).
    JsonView Load(std::string_view file) const;
    // The same for a table that may be left out: nothing at all under that name gives
    // nullopt. Anything that is there but cannot be read (a dangling link, a folder, ...)
    // is an error like in Load.
    std::optional<JsonView> LoadOptional(std::string_view file) const;

  private:
    std::optional<JsonView> Read(std::string_view file, bool optional) const;

    std::filesystem::path dir_;
    std::string name_;  // last component of dir_
};

}  // namespace pf
