// Tweens: end values under several eases, loops (yoyo, restart, endless), the start delay,
// the completion action, and their end with the target.

#include "CoreTest.h"
#include "engine/core/Ease.h"

using ::testing::IsEmpty;

namespace pf::test {
namespace {

using Tweens = CoreTest;

// Includes back and elastic eases, which pass their target on the way, so ending exactly on it is
// not a given.
const Ease kEases[] = {Ease::Linear,    Ease::InQuad,    Ease::OutQuad,     Ease::InOutCubic,
                       Ease::InOutSine, Ease::OutBack,   Ease::InOutBack,   Ease::OutElastic,
                       Ease::InElastic, Ease::OutBounce, Ease::InOutElastic};

TEST_F(Tweens, MoveScaleAndValueEndExactlyOnTheirTargetsUnderEveryEase) {
    const Vec3 moveTo{1, -2, 3}, scaleTo{2, 0.5f, 3};
    for (Ease ease : kEases) {
        SCOPED_TRACE(testing::Message() << "ease " << int(ease));
        GameObject* g = scene.Create("g");
        // Starts away from the target on each axis, so a move that did nothing would be noticed.
        g->transform().localPosition = {5, 5, 5};
        float value = -1;
        int completed = 0;
        auto done = [&] { ++completed; };
        scene.tweens().Move(*g, moveTo, 0.5f).SetEase(ease).OnComplete(done);
        scene.tweens().Scale(*g, scaleTo, 0.5f).SetEase(ease).OnComplete(done);
        // Writes the same x as the move above, so the delay keeps the two apart: the move ends at
        // 0.5 s, this one runs from 0.5 to 0.75 s. It goes to 1, which is also moveTo.x, so the
        // final position check holds.
        scene.tweens().MoveAxis(*g, Axis::X, 1, 0.25f).SetEase(ease).SetDelay(0.5f).OnComplete(done);
        scene.tweens()
            .Value(
                10, 20, 0.5f, [&](float v) { value = v; }, g)
            .SetEase(ease)
            .OnComplete(done);
        // After 0.25 s the tweens are under way; the 75 frames run in total leave room past the
        // last end at frame 45.
        Frames(15);
        EXPECT_TRUE(scene.tweens().IsTweening(*g));
        Frames(60);
        // Compared exactly, not within a tolerance: the last step must store the target itself
        // rather than a rounded result of the ease.
        EXPECT_EQ(g->transform().position(), moveTo);
        EXPECT_EQ(g->transform().localScale, scaleTo);
        EXPECT_EQ(value, 20);
        EXPECT_EQ(completed, 4);
        EXPECT_FALSE(scene.tweens().IsTweening(*g));
        scene.Destroy(g);
        Frames(1);
    }
}

TEST_F(Tweens, LinearProgressIsProportionalToElapsedTime) {
    GameObject* g = scene.Create("g");
    float value = 0;
    // No ease is set here, and the checks expect a straight line: 15 frames are a quarter of a
    // second, which gives 25 of 100.
    scene.tweens().Value(0, 100, 1, [&](float v) { value = v; });
    scene.tweens().LocalMove(*g, {0, 0, 10}, 1).SetEase(Ease::Linear);
    Frames(15);
    EXPECT_NEAR(value, 25, 0.01f);
    EXPECT_NEAR(g->transform().localPosition.z, 2.5f, 0.001f);
    Frames(15);
    EXPECT_NEAR(value, 50, 0.01f);
}

TEST_F(Tweens, LoopsEndWhereTheirLastLegEnds) {
    // The scale starts at 1 and a leg leads to 2. Yoyo runs each second leg backwards, so an even
    // count ends at 1 and an odd one at 2; restart jumps back to 1 before each leg and ends at 2.
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        float midway;  // just after the first leg (0.5 s)
        float end;
    };
    const Case cases[] = {
        {"yoyo twice comes back", 2, LoopType::Yoyo, 2, 1},
        {"yoyo three times ends out", 3, LoopType::Yoyo, 2, 2},
        {"restart twice ends out", 2, LoopType::Restart, 1, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject* g = scene.Create("g");
        int completed = 0;
        scene.tweens()
            .Scale(*g, Vec3(2), 0.5f)
            .SetEase(Ease::Linear)
            .SetLoops(k.loops, k.type)
            .OnComplete([&] { ++completed; });
        Frames(31);  // just past the first leg
        // One frame is 1/30 of a leg. At frame 31 a yoyo has turned back to about 1.967 and a
        // restart has reached about 1.033, both within the tolerance.
        EXPECT_NEAR(g->transform().localScale.x, k.midway, 0.05f);
        EXPECT_EQ(completed, 0);
        Frames(30 * k.loops);
        EXPECT_EQ(g->transform().localScale, Vec3(k.end));
        // The completion action belongs to the whole run, not to the single leg.
        EXPECT_EQ(completed, 1);
        scene.Destroy(g);
        Frames(1);
    }
}

TEST_F(Tweens, EndlessLoopsKeepGoing) {
    GameObject* g = scene.Create("g");
    bool completed = false;
    scene.tweens()
        .MoveAxis(*g, Axis::Y, 1, 0.5f)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo)
        .OnComplete([&] { completed = true; });
    // Starts inverted, so the first sample taken replaces both.
    float low = 1, high = 0;
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        // Samples only the last 60 frames, one full trip out and back, to show that the motion is
        // still complete after nine seconds.
        if (i >= 540) {
            low = std::min(low, g->transform().localPosition.y);
            high = std::max(high, g->transform().localPosition.y);
        }
    }
    EXPECT_TRUE(scene.tweens().IsTweening(*g));
    EXPECT_FALSE(completed);
    EXPECT_LT(low, 0.05f);
    EXPECT_GT(high, 0.95f);
}

TEST_F(Tweens, ADelayedTweenStartsFromWhereTheTargetIsWhenTheDelayEnds) {
    GameObject* g = scene.Create("g");
    scene.tweens().Move(*g, {10, 0, 0}, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
    Frames(15);
    EXPECT_EQ(g->transform().position(), Vec3(0));
    // Moves the target during the delay. The tween must read its start when the delay ends:
    // halfway from 4 to 10 is 7, whereas a start read at creation would give 5.
    g->transform().localPosition = {4, 0, 0};
    Frames(30);  // 0.25 s into the tween
    EXPECT_NEAR(g->transform().position().x, 7, 0.05f);
    Frames(30);
    EXPECT_EQ(g->transform().position(), Vec3(10, 0, 0));
}

TEST_F(Tweens, ScaledTweensFreezeWithTimeUnscaledOnesDoNot) {
    Time::timeScale = 0;
    float scaled = 0, unscaled = 0;
    // Left on game time, which a scale of 0 holds still, so the value must not leave 0 even though
    // twice the duration passes.
    scene.tweens().Value(0, 1, 0.5f, [&](float v) { scaled = v; });
    scene.tweens().Value(0, 1, 0.5f, [&](float v) { unscaled = v; }).SetUnscaled();
    Frames(60);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
}

TEST_F(Tweens, KillingCompletesOnlyWhenAsked) {
    GameObject* g = scene.Create("g");
    int completed = 0;
    scene.tweens().Move(*g, {1, 1, 1}, 1).OnComplete([&] { ++completed; });
    Frames(10);
    // With true the tween jumps to its end and fires its action within this call; no frame runs
    // before the checks.
    scene.tweens().Kill(*g, true);
    EXPECT_EQ(g->transform().position(), Vec3(1, 1, 1));
    EXPECT_EQ(completed, 1);

    scene.tweens().Move(*g, {2, 2, 2}, 1).OnComplete([&] { ++completed; });
    Frames(10);
    // Without the flag the target stays where it was. The position is read after the call and must
    // not change, and the shared counter must stay at 1.
    scene.tweens().Kill(*g);
    Vec3 at = g->transform().position();
    Frames(60);
    EXPECT_EQ(g->transform().position(), at);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(scene.tweens().count(), 0u);
}

TEST_F(Tweens, TweensDieWithTheirTarget) {
    GameObject* g = scene.Create("g");
    GameObject* child = scene.Create("child", &g->transform());
    std::vector<float> afterDeath;
    bool dead = false;
    int completed = 0;
    // The tweens sit on the child, but its parent is what gets destroyed, so they must end along
    // with the whole hierarchy.
    scene.tweens().Move(*child, {3, 0, 0}, 1).OnComplete([&] { ++completed; });
    scene.tweens().PunchScale(*g, Vec3(0.5f), 1);
    scene.tweens()
        .Value(
            0, 1, 1,
            [&](float v) {
                if (dead) afterDeath.push_back(v);
            },
            child)
        .OnComplete([&] { ++completed; });
    Frames(10);
    scene.Destroy(g);
    Frames(1);
    // Set only after the frame that carries out the destruction, because the tween may still step
    // within that frame.
    dead = true;
    Frames(60);
    EXPECT_THAT(afterDeath, IsEmpty());
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(scene.tweens().count(), 0u);
}

TEST(Eases, EveryEaseRunsFromZeroToOneAndTheFamiliesHaveTheirShape) {
    // Walks the enum by number, so an ease placed after OutBounce is not covered here.
    for (int e = int(Ease::Linear); e <= int(Ease::OutBounce); ++e) {
        SCOPED_TRACE(testing::Message() << "ease " << e);
        EXPECT_EQ(Evaluate(Ease(e), 0), 0);
        EXPECT_EQ(Evaluate(Ease(e), 1), 1);
    }
    struct Point {
        Ease ease;
        float t;
        float value;
    };
    // Values worked out from the formulas: InOutCubic at 0.75 is 1 - 4 * 0.25^3 = 0.9375,
    // InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, and 0.70710678 is the sine of 45 degrees.
    const Point points[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::InSine, 0.5f, 1 - 0.70710678f},
        {Ease::OutSine, 0.5f, 0.70710678f}, {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InOutBack, 0.5f, 0.5f},
    };
    for (const Point& p : points)
        EXPECT_NEAR(Evaluate(p.ease, p.t), p.value, 1e-5f) << "ease " << int(p.ease);
    // Back and elastic eases overshoot the range on their eased side.
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1);
    EXPECT_GT(Evaluate(Ease::OutElastic, 0.1f), 1);
}

}  // namespace
}  // namespace pf::test
