// The aim bot's kinds of player: each shot's heading strays within the model's bound and
// its pull stays within the model's share of the longest one, and the models differ as named.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/Bot.h"
#include "engine/core/Random.h"

namespace pf {
namespace {

TEST(player_models, TheNoiseAndThePullStayWithinEachModelsBounds) {
    const PlayerModel* models[] = {&PlayerModel::Novice(), &PlayerModel::Average(), &PlayerModel::Expert()};
    Random::InitState(5);
    const float maxDrag = 10;
    for (const PlayerModel* m : models) {
        SCOPED_TRACE(std::string(m->name));
        ASSERT_EQ(PlayerModel::Named(m->name)->aimNoiseDegrees, m->aimNoiseDegrees);
        for (Vec3 towards : {Vec3(0, 0, 1), Vec3(3, 0, -4), Vec3(-1, 0, 0.2f)}) {
            const Vec3 aim = glm::normalize(towards);
            float widest = 0, shortest = 1e9f, longest = 0;
            for (int i = 0; i < 4000; ++i) {
                const Vec3 d = ModelDrag(*m, towards * 7.f, maxDrag);
                ASSERT_FLOAT_EQ(d.y, 0.f);
                const float len = glm::length(d);
                const float off = glm::degrees(std::acos(std::clamp(glm::dot(d / len, aim), -1.f, 1.f)));
                widest = std::max(widest, off);
                shortest = std::min(shortest, len);
                longest = std::max(longest, len);
            }
            EXPECT_LE(widest, m->aimNoiseDegrees + 0.01f);
            EXPECT_GE(widest, m->aimNoiseDegrees * 0.95f);  // the noise is there, not only bounded
            EXPECT_GE(shortest, m->powerMin * maxDrag - 1e-3f);
            EXPECT_LE(longest, m->powerMax * maxDrag + 1e-3f);
            EXPECT_LE(shortest, (m->powerMin + 0.02f) * maxDrag);
            EXPECT_GE(longest, (m->powerMax - 0.02f) * maxDrag);
        }
    }
    EXPECT_GT(PlayerModel::Novice().aimNoiseDegrees, PlayerModel::Average().aimNoiseDegrees);
    EXPECT_GT(PlayerModel::Average().aimNoiseDegrees, PlayerModel::Expert().aimNoiseDegrees);
    EXPECT_FALSE(PlayerModel::Named("Expert"));
    EXPECT_FALSE(PlayerModel::Named(""));
}

}  // namespace
}  // namespace pf
