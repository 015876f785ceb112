// Widgets laid out in reference units land on the same part of the play area at any
// size; anchors, pivots, scale, the safe area and the match mode each move them as
// a designer would expect.

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "UiFixture.h"

namespace pf::ui::test {
namespace {

// Builds small widget trees on a canvas, sets the screen size or the safe area, and compares the
// rectangles the UI system reports with ones worked out by hand. Expected values are written
// either in reference units, then multiplied by the canvas scale, or directly in pixels. Y grows
// upwards throughout, so a top inset lowers both y values. The widgets stay alive while a test
// changes the screen, match mode or active flags, so each check also shows that layout follows the
// new state.
std::string Show(const UiRect& r) {
    std::ostringstream os;
    os << "(" << r.min.x << ", " << r.min.y << ")-(" << r.max.x << ", " << r.max.y << ")";
    return os.str();
}

void ExpectRect(const UiRect& got, const UiRect& want) {
    EXPECT_NEAR(got.min.x, want.min.x, 0.01f) << Show(got) << " want " << Show(want);
    EXPECT_NEAR(got.min.y, want.min.y, 0.01f) << Show(got) << " want " << Show(want);
    EXPECT_NEAR(got.max.x, want.max.x, 0.01f) << Show(got) << " want " << Show(want);
    EXPECT_NEAR(got.max.y, want.max.y, 0.01f) << Show(got) << " want " << Show(want);
}

// Scaling both corners about the origin is enough only because the canvas and the screen share
// their bottom-left corner and the tested sizes keep the 9:16 shape.
UiRect Scaled(const UiRect& r, float k) {
    return {r.min * k, r.max * k};
}

class UiLayout : public UiFixture {};

TEST_F(UiLayout, ReferenceUnitsScaleToTheWindowInEveryAnchoring) {
    struct Case {
        const char* name;
        std::function<void(RectTransform&)> set;
        UiRect want;  // reference units on the 1080x1920 canvas
    };
    const Case cases[] = {
        {"corner, inset",
         [](RectTransform& r) {
             // The right edge is 1080 - 20 = 1060 and the top 1920 - 30 = 1890; taking off 200 and
             // 100 gives the other corner, (860, 1790).
             r.Place(kTopRight, {-20, -30}, {200, 100});
         },
         {{860, 1790}, {1060, 1890}}},
        {"stretched with margins",
         [](RectTransform& r) { r.Stretch(10, 20, 30, 40); },
         {{10, 20}, {1050, 1880}}},
        {"bottom band",
         [](RectTransform& r) {
             r.anchorMin = {0, 0};
             r.anchorMax = {1, 0};
             r.pivot = {0.5f, 0};
             // On a stretched axis sizeDelta adds to the span between the anchors, so x = 0 means
             // the full 1080, while y = 150 is the plain height.
             r.sizeDelta = {0, 150};
             r.anchoredPosition = {0, 50};
         },
         {{0, 50}, {1080, 200}}},
        {"pivot at its top-left",
         [](RectTransform& r) {
             // The anchors keep their defaults, which put the pivot at the canvas centre (540,
             // 960); the widget then extends 300 right and 200 down from there.
             r.pivot = {0, 1};
             r.sizeDelta = {300, 200};
         },
         {{540, 760}, {840, 960}}},
        {"scaled about its pivot",
         [](RectTransform& r) {
             r.Place(kMiddleCenter, {0, 0}, {100, 100});
             // Set after Place so that this pivot is the one that counts: the box grows from (540,
             // 960) to 100 * 2 = 200 units up and right.
             r.pivot = {0, 0};
             r.transform().localScale = Vec3(2.f);
         },
         {{540, 960}, {740, 1160}}},
    };
    Canvas* canvas = NewCanvas();
    std::vector<RectTransform*> widgets;
    for (const Case& c : cases) {
        // The scaled case has to stay last in the table, because the child below is attached to
        // widgets.back().
        widgets.push_back(Widgets::AddWidget(canvas->gameObject(), c.name));
        c.set(*widgets.back());
    }
    // A child of the scaled widget: laid out in its parent's units, then scaled with it.
    RectTransform* child = Widgets::AddWidget(widgets.back()->gameObject(), "child");
    // In the parent's 100-unit box the child spans 50 to 100 on both axes; doubled and moved to
    // (540, 960) that is (640, 1060)-(740, 1160).
    child->Place(kTopRight, {0, 0}, {50, 50});

    for (auto [w, h, k] : {std::tuple{540, 960, 0.5f}, std::tuple{1080, 1920, 1.f}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        SetScreen(w, h);
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(UiSystem::ScreenSize()), k);
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].name);
            ExpectRect(ScreenRect(widgets[i]), Scaled(cases[i].want, k));
        }
        ExpectRect(ScreenRect(child), Scaled({{640, 1060}, {740, 1160}}, k));
    }
}

TEST_F(UiLayout, OtherAspectsFollowTheMatchMode) {
    SetScreen(1080, 1440);  // wider than the reference
    Canvas* canvas = NewCanvas();
    RectTransform* top = Widgets::AddWidget(canvas->gameObject(), "top");
    top->Place(kTopCenter, {0, -100}, {400, 100});
    struct Case {
        float match;
        float scale;
        UiRect want;  // pixels
    };
    // The width ratio is 1080/1080 = 1 and the height ratio 1440/1920 = 0.75. At 0.75 the 400x100
    // widget becomes 300x75 and its inset 75, so its top is 1440 - 75 = 1365.
    for (const Case& c : {Case{0, 1, {{340, 1240}, {740, 1340}}},         // keeps the width
                          Case{1, 0.75f, {{390, 1290}, {690, 1365}}}}) {  // keeps the height
        SCOPED_TRACE(c.match);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(UiSystem::ScreenSize()), c.scale);
        ExpectRect(ScreenRect(top), c.want);
    }
    // Halfway favours neither side: the geometric mean.
    canvas->matchWidthOrHeight = 0.5f;
    // sqrt(1 * 0.75) is about 0.866; an arithmetic mean would give 0.875 and fail this tolerance.
    EXPECT_NEAR(canvas->ScaleFactor(UiSystem::ScreenSize()), std::sqrt(0.75f), 1e-5f);
}

TEST_F(UiLayout, TopLevelWidgetsKeepInsideTheSafeAreaUnlessTheyAskNotTo) {
    Canvas* canvas = NewCanvas();
    RectTransform* bar = Widgets::AddWidget(canvas->gameObject(), "bar");
    bar->Place(kTopCenter, {0, 0}, {400, 100});
    RectTransform* label = Widgets::AddWidget(bar->gameObject(), "label");
    label->Stretch();
    RectTransform* backdrop = Widgets::AddWidget(canvas->gameObject(), "backdrop");
    backdrop->ignoreSafeArea = true;
    backdrop->Stretch();

    // The safe area is in pixels and moves the bar without rescaling it: at scale 0.5 it stays
    // 200x50, with its top at 900 instead of 960.
    ui.safeArea = UiRect{{0, 0}, {540, 900}};  // a notch takes the top 60 pixels
    ExpectRect(ScreenRect(bar), {{170, 850}, {370, 900}});
    ExpectRect(ScreenRect(label), {{170, 850}, {370, 900}});
    ExpectRect(ScreenRect(backdrop), {{0, 0}, {540, 960}});
    // A safe area outside the screen or empty falls back to the whole play area.
    ui.safeArea = UiRect{{0, 0}, {0, 0}};
    ExpectRect(ScreenRect(bar), {{170, 910}, {370, 960}});
}

TEST_F(UiLayout, HiddenWidgetsAndTheirChildrenAreNotLaidOut) {
    Canvas* canvas = NewCanvas();
    RectTransform* panel = Widgets::AddWidget(canvas->gameObject(), "panel");
    RectTransform* inner = Widgets::AddWidget(panel->gameObject(), "inner");
    // Proves the inner widget has a rectangle to begin with, so the empty results below come from
    // hiding it.
    EXPECT_TRUE(ui.ScreenRectOf(inner->gameObject()).has_value());
    panel->gameObject().SetActive(false);
    EXPECT_FALSE(ui.ScreenRectOf(panel->gameObject()).has_value());
    EXPECT_FALSE(ui.ScreenRectOf(inner->gameObject()).has_value());
    // The panel comes back first, leaving the inactive canvas as the only reason for the last
    // result.
    panel->gameObject().SetActive(true);
    canvas->gameObject().SetActive(false);
    EXPECT_FALSE(ui.ScreenRectOf(inner->gameObject()).has_value());
}

}  // namespace
}  // namespace pf::ui::test
