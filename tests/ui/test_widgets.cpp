// What the widgets draw, on the CPU: fills and opacities stay in range, shadows go
// under their shapes, groups and button states shade everything beneath them, and
// texts wrap, shrink and align inside their rectangles.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/render/Font.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace pf::ui::test {
namespace {

class UiDrawing : public UiFixture {
  protected:
    static void SetUpTestSuite() { font_ = Font::Load(Font::kDefaultPath); }
    static void TearDownTestSuite() { font_.reset(); }

    UiDrawList Build() {
        UiDrawList list;
        list.font = font_.get();
        ui.BuildDrawList(list, UiSystem::ScreenSize());
        return list;
    }
    static UiRect Bounds(const UiDrawList& list, size_t quad) {
        UiRect r{Vec2(1e9f), Vec2(-1e9f)};
        for (size_t i = quad * 4; i < quad * 4 + 4; ++i) {
            r.min = glm::min(r.min, list.vertices()[i].position);
            r.max = glm::max(r.max, list.vertices()[i].position);
        }
        return r;
    }
    static inline std::shared_ptr<Font> font_;
};

TEST(UiCover, OnlyASolidShapeWhoseSoftEdgeLiesOutsideCoversTheArea) {
    const UiRect area{Vec2(0.f), Vec2(100, 200)};
    auto shape = [](auto change) {
        UiShape s;
        s.rect = {Vec2(-1.f), Vec2(101, 201)};
        change(s);
        return s;
    };
    struct Case {
        const char* what;
        UiShape shape;
        bool covers;
    } cases[] = {
        {"solid, past the edges", shape([](UiShape&) {}), true},
        {"edge blur inside", shape([](UiShape& s) {
             s.rect = {Vec2(0.f), Vec2(100, 200)};
         }),
         false},
        {"short of one side", shape([](UiShape& s) { s.rect.max.y = 150; }), false},
        {"see-through at the bottom", shape([](UiShape& s) { s.bottom.w = 0.99f; }), false},
        {"rounded corners", shape([](UiShape& s) { s.radius = 4; }), false},
        {"bordered", shape([](UiShape& s) {
             s.borderWidth = 2;
             s.borderColor = Vec4(1.f);
         }),
         false},
        {"partly filled", shape([](UiShape& s) {
             s.fillMethod = FillMethod::Vertical;
             s.fillAmount = 0.5f;
         }),
         false},
    };
    for (const Case& c : cases) {
        UiDrawList list;
        list.AddShape(c.shape);
        EXPECT_EQ(list.CoversOpaquely(area), c.covers) << c.what;
    }
}

TEST(UiCover, WhatACoverHidesIsDroppedAndWhatLiesOnItKept) {
    const UiRect area{Vec2(0.f), Vec2(100, 200)};
    UiShape cover, small;
    cover.rect = {Vec2(-1.f), Vec2(101, 201)};
    small.rect = {Vec2(10.f), Vec2(20.f)};
    small.top = small.bottom = Vec4(1, 0, 0, 1);
    auto quads = [](const UiDrawList& list) {
        std::vector<float> reds;
        for (size_t i = 0; i < list.vertices().size(); i += 4) reds.push_back(list.vertices()[i].color.x);
        return reds;
    };
    cover.top = cover.bottom = Vec4(0.2f, 0, 0, 1);
    UiShape second = cover;
    second.top = second.bottom = Vec4(0.4f, 0, 0, 1);
    UiShape faint = cover;
    faint.top = faint.bottom = Vec4(0.6f, 0, 0, 0.5f);

    UiDrawList list;  // beneath, a cover, more beneath, the last cover, and what lies on it
    for (const UiShape& s : {small, cover, small, second, small, faint}) list.AddShape(s);
    EXPECT_TRUE(list.DropHidden(area));
    EXPECT_EQ(quads(list), (std::vector<float>{0.4f, 1, 0.6f}));

    UiDrawList open;  // nothing covers: nothing goes
    for (const UiShape& s : {small, faint, small}) open.AddShape(s);
    EXPECT_FALSE(open.DropHidden(area));
    EXPECT_EQ(open.quadCount(), 3u);
}

TEST_F(UiDrawing, FillAmountsAndOpacitiesStayBetweenZeroAndOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::pair<float, float> cases[] = {{-0.5f, 0}, {0, 0},   {0.3f, 0.3f}, {1, 1},
                                             {1.7f, 1},  {nan, 0}, {inf, 1},     {-inf, 0}};
    Canvas* canvas = NewCanvas();
    Image* img = Widgets::AddImage(canvas->gameObject(), "bar", Vec4(1.f));
    auto* group = img->gameObject().AddComponent<CanvasGroup>();
    img->fillMethod = FillMethod::Radial360;
    for (auto [in, want] : cases) {
        SCOPED_TRACE(in);
        img->fillAmount = in;
        group->alpha = in;
        EXPECT_FLOAT_EQ(img->fillAmount, want);
        EXPECT_FLOAT_EQ(group->alpha, want);
    }
    // What reaches the shader is the kept value; an empty fill draws nothing at all.
    group->alpha = 1;
    img->fillAmount = 2.f;
    UiDrawList full = Build();
    ASSERT_EQ(full.quadCount(), 1u);
    EXPECT_FLOAT_EQ(full.vertices()[0].params.w, 1.f);
    img->fillAmount = 0.25f;
    EXPECT_FLOAT_EQ(Build().vertices()[0].params.w, 0.25f);
    img->fillAmount = -1.f;
    EXPECT_TRUE(Build().empty());
}

TEST_F(UiDrawing, ShadowsGoUnderAndGroupsAndButtonStatesShadeTheTree) {
    Canvas* canvas = NewCanvas();
    RectTransform* panel = Widgets::AddWidget(canvas->gameObject(), "panel");
    panel->Stretch();
    auto* group = panel->gameObject().AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    Image* card = Widgets::AddImage(panel->gameObject(), "card", {0.2f, 0.4f, 0.8f, 1.f}, 30);
    Place(card, kMiddleCenter, {0, 0}, {400, 200});
    card->shadowColor = {0, 0, 0, 0.4f};
    card->shadowOffset = {0, -20};

    // The shadow is drawn with the card, by the same quad.
    UiDrawList list = Build();
    ASSERT_EQ(list.quadCount(), 1u);
    const UiVertex& body = list.vertices()[0];
    EXPECT_FLOAT_EQ(body.shadow.w, 0.4f * 0.5f);
    EXPECT_FLOAT_EQ(body.color.w, 0.5f);
    EXPECT_EQ(Vec3(body.color), Vec3(0.2f, 0.4f, 0.8f));
    // In pixels: a 200x100 rectangle at the centre, its shadow 10 pixels lower, corners scaled too.
    EXPECT_EQ(body.position - body.local, Vec2(270, 480));
    EXPECT_EQ(Vec2(body.shadowShape), Vec2(0, -10));
    EXPECT_FLOAT_EQ(body.shape.x, 100);
    EXPECT_FLOAT_EQ(body.shape.y, 50);
    EXPECT_FLOAT_EQ(body.shape.z, 15);
    // The quad reaches over the shadow's blur below, and only the card's above.
    const UiRect quad = Bounds(list, 0);
    EXPECT_LT(quad.min.y, 480 - 50 - 10 - body.shadowShape.z);
    EXPECT_LT(quad.max.y, 480 + 50 + body.shadowShape.z);
    EXPECT_GT(quad.max.y, 480 + 50);

    // A disabled button tints itself and its label alike.
    group->alpha = 1;
    card->shadowColor.w = 0;
    auto* button = card->gameObject().AddComponent<Button>();
    Widgets::AddImage(card->gameObject(), "icon", Vec4(1.f));
    button->interactable = false;
    list = Build();
    ASSERT_EQ(list.quadCount(), 2u);
    EXPECT_EQ(list.vertices()[0].color, Vec4(0.2f, 0.4f, 0.8f, 1.f) * button->disabledTint);
    EXPECT_EQ(list.vertices()[4].color, button->disabledTint);

    // A transparent group hides everything under it.
    group->alpha = 0;
    EXPECT_TRUE(Build().empty());
}

TEST_F(UiDrawing, TextsWrapBetweenWordsAndShrinkToFit) {
    const Font& f = *font_;
    const float size = 40, width = 300;
    std::string wrapped =
        Text::Wrap(f, "tap a piece and pull back to flick it\nsupercalifragilistic go", size, width);
    std::istringstream lines(wrapped);
    std::string line, rejoined;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        if (line != "supercalifragilistic") {
            EXPECT_LE(f.MeasureText(line, size).x, width) << line;
        }
        EXPECT_EQ(line.front() == ' ' || line.back() == ' ', false) << '"' << line << '"';
        rejoined += (rejoined.empty() ? "" : " ") + line;
    }
    EXPECT_GE(count, 4);
    EXPECT_EQ(rejoined, "tap a piece and pull back to flick it supercalifragilistic go");
    EXPECT_NE(wrapped.find("it\nsuper"), std::string::npos);  // the author's break stays

    Text t("Computer's turn");
    t.fontSize = 100;
    const Vec2 box(300, 100);
    EXPECT_FLOAT_EQ(t.Fit(f, box).size, 100);  // too wide, but fitting was not asked for
    t.bestFit = true;
    t.minFontSize = 10;
    const Text::Fitted& fit = t.Fit(f, box);
    EXPECT_LT(fit.size, 100);
    EXPECT_GT(fit.size, 20);
    EXPECT_LE(fit.layout.size().x, box.x + 0.01f);
    EXPECT_GT(fit.layout.size().x, box.x * 0.9f);  // the largest size that fits, not just any
    t.minFontSize = 60;
    EXPECT_FLOAT_EQ(t.Fit(f, box).size, 60);  // never below the floor
}

TEST_F(UiDrawing, TextSitsInItsRectangleByItsAlignments) {
    Canvas* canvas = NewCanvas();
    Text* t = Widgets::AddText(canvas->gameObject(), "label", "Hello", 60);
    Place(t, kMiddleCenter, {0, 0}, {800, 400});  // pixels (70, 380)-(470, 580)
    // The glyph quads' left edge, centre or right edge against the rectangle's, and their
    // top, middle or bottom (the atlas margin and the line's ascent and descent leave a
    // few pixels).
    struct Case {
        TextAlign h;
        VerticalAlign v;
        float x, y, yTolerance;
    };
    for (Case c : {Case{TextAlign::Left, VerticalAlign::Top, 70, 580, 12},
                   Case{TextAlign::Center, VerticalAlign::Middle, 270, 480, 6},
                   Case{TextAlign::Right, VerticalAlign::Bottom, 470, 380, 12}}) {
        SCOPED_TRACE(int(c.h));
        t->align = c.h;
        t->verticalAlign = c.v;
        UiDrawList list = Build();
        ASSERT_EQ(list.quadCount(), 5u);
        UiRect ink = Bounds(list, 0);
        for (size_t q = 1; q < list.quadCount(); ++q) {
            ink.min = glm::min(ink.min, Bounds(list, q).min);
            ink.max = glm::max(ink.max, Bounds(list, q).max);
        }
        float x = c.h == TextAlign::Left ? ink.min.x : (c.h == TextAlign::Right ? ink.max.x : ink.center().x);
        float y = c.v == VerticalAlign::Top      ? ink.max.y
                  : c.v == VerticalAlign::Bottom ? ink.min.y
                                                 : ink.center().y;
        EXPECT_NEAR(x, c.x, 6);
        EXPECT_NEAR(y, c.y, c.yTolerance);
    }
}

}  // namespace
}  // namespace pf::ui::test
