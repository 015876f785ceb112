#pragma once
// One parsed content file: its display name and its JSON tree. Shared by every JsonView into
// it, so a view stays valid however long it is kept.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace pf {

struct JsonDocument {
    std::string file;  // "data/forces.json"
    nlohmann::json root;

    // Parses text strictly (one value, nothing after it, no comments). A member that appears
    // twice in one object is an error rather than a silent overwrite, since it is almost always
    // a copy-paste slip. Throws ContentError.
    static std::shared_ptr<const JsonDocument> Parse(std::string file, std::string_view text);
};

}  // namespace pf
