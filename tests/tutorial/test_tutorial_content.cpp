// tutorial.json as a careless author could write it: each problem stops the load with the
// file, the place and what is wrong; the growth table is never empty.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/content/ContentDir.h"
#include "engine/content/ContentError.h"
#include "tutorial/TutorialContent.h"

namespace pf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Saves the document as tutorial.json in a temporary folder of its own, loads it through
// LoadTutorialTables and returns the text of the ContentError, or an empty string when the load
// goes through. A failure to make the folder comes back as ordinary text, so the comparison in the
// test fails and shows it.
std::string Problem(const json& doc) {
    // mkdtemp writes the folder's final name over the X's, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/pawnfall-tutorial-XXXXXX";
    if (!mkdtemp(tmpl)) return "no temp dir";
    // The expected messages start with "data/tutorial.json", so the folder's name is part of what
    // is compared.
    const fs::path data = fs::path(tmpl) / "data";
    fs::create_directories(data);
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // loader opens the file.
    std::ofstream(data / "tutorial.json") << doc.dump();
    std::string said;
    try {
        ContentDir dir(data);
        LoadTutorialTables(dir);
    } catch (const ContentError& e) {
        said = e.what();
    }
    fs::remove_all(tmpl);
    return said;
}

TEST(TutorialContent, EachSpoiltValueIsNamedWithItsPlace) {
    std::ifstream in(fs::path(PAWNFALL_CONTENT_DIR) / "tutorial.json");
    const json shipped = json::parse(in);
    // The untouched file has to load first, or a case below could report a problem it did not
    // cause.
    EXPECT_EQ(Problem(shipped), "");
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        // The whole message is compared, so a change to the loader's wording must be repeated
        // here.
        std::string said;
    } cases[] = {
        {"no growth table", [](json& d) { d["characterPawnOffsetScale"] = json::array(); },
         "data/tutorial.json: /characterPawnOffsetScale: must not be empty"},
        {"nothing to grow to",
         [](json& d) {
             d["characterPawnOffsetScale"] = {{1, 1, 1}};
         },
         "data/tutorial.json: /characterPawnOffsetScale: must hold a scale for level 1 and at least one to "
         "grow to"},
        {"five texts", [](json& d) { d["texts"].erase(5); },
         "data/tutorial.json: /texts: must hold the six steps' texts"},
        {"a start in the water",
         [](json& d) {
             d["PlayerPos1"] = {9, 0, 0};
         },
         "data/tutorial.json: /PlayerPos1: lies off the island"},
        {"layouts of two sizes", [](json& d) { d["EnemyObj3Pos1"].erase(2); },
         "data/tutorial.json: /EnemyObj3Pos1: must have the same length as /EnemyObj3Pos (3), got 2"},
        {"a negative delay", [](json& d) { d["delays"][3] = -1; },
         "data/tutorial.json: /delays/3: must be between 0 and 10, got -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils its own copy, so one case's damage never reaches the next.
        json doc = shipped;
        c.spoil(doc);
        EXPECT_EQ(Problem(doc), c.said);
    }
}

}  // namespace
}  // namespace pf
