#pragma once
// The shipped content with one value of one table replaced, loaded as the game loads it:
// how the hostile-content tables of each area say what a careless or hostile author's
// file does at start.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameScene.h"
#include "engine/content/ContentDir.h"
#include "engine/content/ContentError.h"

namespace pf::testsupport {

class ContentPatch {
  public:
    ContentPatch() {
        char tmpl[] = "/tmp/pawnfall-content-XXXXXX";
        if (mkdtemp(tmpl)) root_ = tmpl;
    }
    ~ContentPatch() {
        std::error_code ec;
        if (!root_.empty()) std::filesystem::remove_all(root_, ec);
    }
    ContentPatch(const ContentPatch&) = delete;
    ContentPatch& operator=(const ContentPatch&) = delete;

    // What loading says with `value` at `pointer` of `file`: the content error's text, or
    // "" when everything loads.
    std::string Problem(const std::string& file, const std::string& pointer, const nlohmann::json& value) {
        namespace fs = std::filesystem;
        if (root_.empty()) return "no scratch folder";
        const fs::path data = root_ / "data";
        fs::remove_all(data);
        fs::copy(PAWNFALL_CONTENT_DIR, data, fs::copy_options::recursive);
        nlohmann::json table = nlohmann::json::parse(std::ifstream(data / file));
        table[nlohmann::json::json_pointer(pointer)] = value;
        std::ofstream(data / file, std::ios::trunc) << table.dump(1);
        try {
            ContentDir dir(data);
            GameContent::Load(dir);
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }

  private:
    std::filesystem::path root_;
};

}  // namespace pf::testsupport
