// data/camera.json: the shipped file loads and matches the built-in tuning, a missing
// file plays the built-in tuning, and a bad file names the place of its problem.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/ContentDir.h"
#include "engine/content/ContentError.h"
#include "ui/CameraContent.h"

namespace pf::cameratest {
namespace {

// Gives each test its own empty data folder, so a file written by one test cannot be read by
// another.
class CameraContentFile : public ::testing::Test {
  public:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/pawnfall-cameradata-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = std::filesystem::path(tmpl) / "data";
        std::filesystem::create_directories(root);
    }
    void TearDown() override {
        std::error_code ec;
        // Removes the parent, which is the folder mkdtemp made. The error_code overload reports a
        // failure without throwing out of TearDown.
        std::filesystem::remove_all(root.parent_path(), ec);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // Load that follows. Opening truncates, so the previous case's text is gone.
    void Write(const std::string& text) { std::ofstream(root / "camera.json") << text; }
    std::filesystem::path root;
};

TEST_F(CameraContentFile, ShippedFileIsTheBuiltInTuning) {
    const CameraContent shipped = CameraContent::Load(ContentDir(PAWNFALL_CONTENT_DIR));
    // Default construction yields the built-in tuning. The checks below sample fields from several
    // groups and do not compare the whole structure.
    const CameraContent builtIn;
    EXPECT_EQ(shipped.restRotation, builtIn.restRotation);
    EXPECT_EQ(shipped.movement.CameraGameRot, builtIn.movement.CameraGameRot);
    EXPECT_FLOAT_EQ(shipped.movement.gameDistancePerRadius, builtIn.movement.gameDistancePerRadius);
    EXPECT_FLOAT_EQ(shipped.orbit.yMaxLimit, builtIn.orbit.yMaxLimit);
    EXPECT_FLOAT_EQ(shipped.haptics.HardShakeMagnitude, builtIn.haptics.HardShakeMagnitude);
    EXPECT_EQ(shipped.fade.Color2, builtIn.fade.Color2);
}

TEST_F(CameraContentFile, MissingFilePlaysTheBuiltInTuning) {
    const CameraContent c = CameraContent::Load(ContentDir(root));
    EXPECT_FLOAT_EQ(c.movement.gameDistancePerRadius, CameraContent{}.movement.gameDistancePerRadius);
}

TEST_F(CameraContentFile, BadFilesNameThePlaceOfTheProblem) {
    struct Case {
        std::string text, pointer;
    };
    // The pointer names the value at fault: a maximum below its minimum is reported at the
    // maximum, and a bad array element by its index, here 2. A key that is not accepted is
    // reported at the object holding it, so zoomSpeed gives /rig.
    const std::vector<Case> cases = {
        {R"({"orbit": {"yMinLimit": 10, "yMaxLimit": 0}})", "/orbit/yMaxLimit"},
        {R"({"rig": {"Zoomframespeed": -1}})", "/rig/Zoomframespeed"},
        {R"({"rig": {"zoomSpeed": 2}})", "/rig"},
        {R"({"shakes": {"hard": {"magnitude": "big"}}})", "/shakes/hard/magnitude"},
        {R"({"fade": {"Color1": [0, 0, 2]}})", "/fade/Color1/2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Write(c.text);
        try {
            CameraContent::Load(ContentDir(root));
            // Reached when Load returns normally. An exception of another type is not caught here
            // and fails the test through gtest.
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "data/camera.json");
            EXPECT_EQ(e.pointer(), c.pointer);
        }
    }
}

}  // namespace
}  // namespace pf::cameratest
