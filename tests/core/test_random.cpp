// The seeded generator: the int range excludes its upper bound and covers the rest, the
// float range includes both ends, and a seed replays its draws.

#include <map>

#include "CoreTest.h"

namespace pf::test {
namespace {

using RandomDraws = CoreTest;

TEST_F(RandomDraws, IntRangeCoversEveryValueBelowTheUpperBoundEvenly) {
    struct Case {
        int min, max;
    };
    for (Case k : {Case{0, 2}, Case{-3, 4}, Case{5, 6}, Case{0, 10}, Case{-1000000, -999990}}) {
        SCOPED_TRACE(testing::Message() << "Range(" << k.min << ", " << k.max << ")");
        // Draws grow with the width so that 20,000 hits are expected per value: Range(-3, 4) has 7
        // values and gets 140,000 draws.
        const int draws = 20000 * (k.max - k.min);
        std::map<int, int> seen;
        for (int i = 0; i < draws; ++i) ++seen[Random::Range(k.min, k.max)];
        // The keys are whole numbers, so this size together with the smallest and largest key
        // below rules out gaps as well as strays.
        EXPECT_EQ(int(seen.size()), k.max - k.min);
        EXPECT_EQ(seen.begin()->first, k.min);
        EXPECT_EQ(seen.rbegin()->first, k.max - 1);
        // 20,000 expected per value: 4% off is more than five standard deviations.
        for (auto [value, count] : seen) EXPECT_NEAR(count, 20000, 800) << "value " << value;
    }
}

TEST_F(RandomDraws, IntRangeWithoutRoomGivesItsLowerBound) {
    EXPECT_EQ(Random::Range(3, 3), 3);
    // With the bounds reversed the result is the first argument, not the smaller one.
    EXPECT_EQ(Random::Range(7, 2), 7);
    EXPECT_EQ(Random::Range(-5, -5), -5);
}

TEST_F(RandomDraws, FloatRangeStaysWithinBothEndsAndEqualEndsGiveThatValue) {
    struct Case {
        float min, max;
    };
    for (Case k : {Case{0, 1}, Case{-3, 7}, Case{0.25f, 0.5f}, Case{4, -4}, Case{0, 0}, Case{2, 2}}) {
        SCOPED_TRACE(testing::Message() << "Range(" << k.min << ", " << k.max << ")");
        // Case{4, -4} passes its ends reversed, so the bounds are sorted before they are compared
        // with the draws.
        float lo = std::min(k.min, k.max), hi = std::max(k.min, k.max);
        // Each tracker starts at the opposite end, so the first draw already moves it.
        float least = hi, most = lo;
        for (int i = 0; i < 100000; ++i) {
            float v = Random::Range(k.min, k.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            least = std::min(least, v);
            most = std::max(most, v);
        }
        // The tolerance is a thousandth of the width: 0.01 for -3 to 7, and 0 for equal ends,
        // where the match must be exact.
        EXPECT_NEAR(least, lo, (hi - lo) * 1e-3f);
        EXPECT_NEAR(most, hi, (hi - lo) * 1e-3f);
    }
    EXPECT_EQ(Random::Range(0.f, 0.f), 0.f);
    EXPECT_EQ(Random::Range(2.f, 2.f), 2.f);
}

TEST_F(RandomDraws, FloatRangeReachesBothEndsExactly) {
    // Seeds found by search whose first draw is the generator's largest and smallest output.
    struct Case {
        uint64_t seed;
        float min, max, expected;
    };
    for (Case k : {Case{36253084, -3, 7, 7}, Case{56892503, 0, 1, 1}, Case{10092701, -3, 7, -3},
                   Case{22798995, 0.5f, 2, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << "seed " << k.seed);
        // Seeding right before the draw matters, because the seeds are chosen for their first
        // output only.
        Random::InitState(k.seed);
        EXPECT_EQ(Random::Range(k.min, k.max), k.expected);
    }
}

TEST_F(RandomDraws, ASeedReplaysTheSameDraws) {
    auto draw = [](uint64_t seed) {
        Random::InitState(seed);
        std::vector<float> out;
        for (int i = 0; i < 200; ++i) {
            // Integer, float and plain draws are interleaved, so a replay must keep them in step
            // across the three calls.
            out.push_back(float(Random::Range(0, 1000)));
            out.push_back(Random::Range(-1.f, 1.f));
            out.push_back(Random::value());
        }
        return out;
    };
    std::vector<float> first = draw(42);
    // The reported seed is still the one set, even after 600 draws.
    EXPECT_EQ(Random::seed(), 42u);
    EXPECT_EQ(draw(42), first);
    EXPECT_NE(draw(43), first);
    EXPECT_NE(draw(0), first);
}

}  // namespace
}  // namespace pf::test
