// bonus.json as a careless author could write it: each problem stops the load with the
// file, the place and what is wrong.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "bonus/BonusContent.h"
#include "engine/content/ContentDir.h"
#include "engine/content/ContentError.h"

namespace pf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Spoils one value of the shipped bonus.json at a time and compares the loader's complaint word
// for word. Shipped parses the file anew on each call, a case's spoil function edits that copy,
// and Problem writes it to a temporary folder and loads it from there. The shipped file itself is
// first shown to load, since a fault of its own would blur what the spoilt copies report.
json Shipped() {
    std::ifstream in(fs::path(PAWNFALL_CONTENT_DIR) / "bonus.json");
    return json::parse(in);
}

// Returns an empty string when the load raises no ContentError, which matches no expected text, so
// an accepted fault fails its case.
std::string Problem(const json& doc) {
    // A writable array, because mkdtemp puts the real name over the X's in place.
    char tmpl[] = "/tmp/pawnfall-bonus-XXXXXX";
    if (!mkdtemp(tmpl)) return "no temp dir";
    // The folder is called data to go with the data/bonus.json that the expected messages begin
    // with.
    const fs::path data = fs::path(tmpl) / "data";
    fs::create_directories(data);
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the load reads it.
    std::ofstream(data / "bonus.json") << doc.dump();
    std::string said;
    try {
        ContentDir dir(data);
        BonusContent::Load(dir);
    } catch (const ContentError& e) {
        said = e.what();
    }
    fs::remove_all(tmpl);
    return said;
}

TEST(BonusContent, ShippedCoursesLoadOnePerListedLevel) {
    ContentDir dir(PAWNFALL_CONTENT_DIR);
    const BonusContent c = BonusContent::Load(dir);
    // The cases below reach as far as entry 4, so they need five courses.
    ASSERT_GE(c.BonusLevelList.size(), 5u);
    ASSERT_EQ(c.BonusLevelList.size(), c.BonusLevelData.size());
    for (const LevelGeneratorDataBonus& d : c.BonusLevelData) {
        EXPECT_FALSE(d.BonusMapPrefab.pads.empty());
        EXPECT_FALSE(d.playersPos.empty());
    }
}

TEST(BonusContent, EachSpoiltValueIsNamedWithItsPlace) {
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        // The whole message, including numbers taken from the shipped file: "a course short"
        // quotes 5 and 4, so adding a course changes that text.
        std::string said;
    } cases[] = {
        {"list not rising", [](json& d) { d["BonusLevelList"][1] = d["BonusLevelList"][0]; },
         "data/bonus.json: /BonusLevelList/1: must be above the level number before it"},
        {"level 0", [](json& d) { d["BonusLevelList"][0] = 0; },
         "data/bonus.json: /BonusLevelList/0: must be between 1 and 500, got 0"},
        {"a course short", [](json& d) { d["BonusLevelData"].erase(0); },
         "data/bonus.json: /BonusLevelData: must have the same length as /BonusLevelList (5), got 4"},
        {"coin off the floor",
         [](json& d) {
             d["BonusLevelData"][0]["BonusMapPrefab"]["coins"][1]["position"] = {9, 0, 0};
         },
         "data/bonus.json: /BonusLevelData/0/BonusMapPrefab/coins/1/position: lies off the course floor"},
        {"no pad", [](json& d) { d["BonusLevelData"][2]["BonusMapPrefab"]["pads"] = json::array(); },
         "data/bonus.json: /BonusLevelData/2/BonusMapPrefab/pads: must not be empty"},
        {"no shot", [](json& d) { d["BonusLevelData"][1]["shotCount"] = 0; },
         "data/bonus.json: /BonusLevelData/1/shotCount: must be between 1 and 10, got 0"},
        {"misspelt member", [](json& d) { d["BonusLevelData"][3]["shotCont"] = 2; },
         "data/bonus.json: /BonusLevelData/3: unknown member \"shotCont\""},
        {"negative coins",
         [](json& d) { d["BonusLevelData"][4]["BonusMapPrefab"]["coins"][0]["itemDiamonds"] = -5; },
         "data/bonus.json: /BonusLevelData/4/BonusMapPrefab/coins/0/itemDiamonds: must be between 1 and "
         "1000, got -5"},
        {"camera in its own look",
         [](json& d) {
             // With both points equal the camera has no direction to look in.
             d["BonusLevelData"][0]["camera"]["lookAt"] = d["BonusLevelData"][0]["camera"]["position"];
         },
         "data/bonus.json: /BonusLevelData/0/camera/lookAt: is where the camera stands"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, or the faults would pile up and an earlier one could be
        // reported instead.
        json doc = Shipped();
        c.spoil(doc);
        EXPECT_EQ(Problem(doc), c.said);
    }
}

}  // namespace
}  // namespace pf
