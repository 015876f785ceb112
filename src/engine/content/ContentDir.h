#pragma once
// The folder of authored tables. Files are named in messages by the folder's own name and
// the file ("data/forces.json"), which is what an author sees in the source tree.

#include <filesystem>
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
    bool Has(std::string_view file) const;

    // Reads and parses one table and returns its root. Throws ContentError when the file is
    // missing or unreadable ("data/forces.json: /: file not found") or is not valid JSON
    // ("data/forces.json: line 3, column 7: syntax error ..."; an empty file is one too).
    JsonView Load(std::string_view file) const;

  private:
    std::filesystem::path dir_;
    std::string name_;  // last component of dir_
};

}  // namespace pf
