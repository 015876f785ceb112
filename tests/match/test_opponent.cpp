// The computer opponent: the rank drawn at the round start and the row it selects,
// the power mistakes, the aim error, and the shot vector its aim line shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "MatchFixture.h"
#include "economy/SaveKeys.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "levels/ArenaTables.h"
#include "match/GameManager.h"
#include "match/RandomOpponentPowerManager.h"
#include "pieces/OpponentAI.h"
#include "pieces/PieceLayers.h"
#include "pieces/PlayerController.h"

namespace pf::matchtest {
namespace {

using match_opponent = MatchFixture;

// What a computer launch looked like at the moment it was made.
struct Shot {
    bool king = false;
    Vec3 aimStart{0.f};  // the piece as the line was drawn
    Vec3 aimEnd{0.f};
    Vec3 directionToTarget{0.f};
    float powerFactor = 0;  // the force over mass x shot force x speed multiplier
    float forceFactor = 0;  // the shot force over the drawn shot vector: the drag table's draw
};

// The shot vector the aim line drew: its end is the piece plus the vector times the
// line multiplier, half as long again for a king.
Vec3 DrawnShotVector(const MatchFixture& f, const Shot& s) {
    return (s.aimEnd - s.aimStart) /
           (f.m.gm->TrajectoryMultiplayer * (s.king ? f.m.ai->LineScaleFactor : 1.f));
}

// Records every computer launch; the player's turns are spent on short shots.
std::vector<Shot> PlayUntilComputerShots(MatchFixture& f, size_t count) {
    std::vector<Shot> shots;
    f.onEvent = [&](const Json& e) {
        if (e["ev"] != "launch" || e["team"] != "ai") return;
        PlayerController* p = f.PieceById(e["piece"]);
        if (!p) return;
        const Json& force = e["force"];
        const float F =
            glm::length(Vec3(force[0].get<float>(), force[1].get<float>(), force[2].get<float>()));
        Shot s;
        s.king = e["king"];
        s.aimStart = p->aimStart;
        s.aimEnd = p->aimEnd;
        s.directionToTarget = f.m.ai->directionToTarget;
        s.powerFactor = F / (p->rb()->mass * glm::length(f.m.ai->shootForce) * p->SpeedMultiplier());
        s.forceFactor = glm::length(f.m.ai->shootForce) / glm::length(Flat(DrawnShotVector(f, s)));
        shots.push_back(s);
    };
    f.PlayUntil([&] { return shots.size() >= count; }, int(count) * 1200);
    f.onEvent = nullptr;
    return shots;
}

// The power rule's values: 22..24, or that times a mistake share of 60..79 percent.
bool IsPowerFactor(float v, int minShoot, int maxShoot) {
    for (int k = 22; k < 25; ++k) {
        if (std::abs(v - float(k)) < 1e-3f) return true;
        for (int pct = minShoot; pct < maxShoot; ++pct)
            if (std::abs(v - float(k) * float(pct) / 100.f) < 1e-3f) return true;
    }
    return false;
}

TEST_F(match_opponent, TheRankIsDrawnFromAWindowAroundThePlayersLevel) {
    struct Case {
        int level;
        int lo, hi;  // both included
    };
    for (const Case& c : {Case{3, 1, 7}, Case{498, 493, 499}, Case{1, 1, 5}}) {
        SCOPED_TRACE(c.level);
        Boot(21);
        m.ai->differenceLevels = 5;
        save::CurrentLevel.Set(c.level);
        Start(0);
        for (int i = 0; i < 150; ++i) {
            Frames(1);
            runner->Begin();
        }
        std::set<int> ranks;
        for (const Json& e : Events("start")) ranks.insert(e["rank"].get<int>());
        std::set<int> window;
        for (int r = c.lo; r <= c.hi; ++r) window.insert(r);
        EXPECT_EQ(ranks, window);
    }
}

TEST_F(match_opponent, TheRankSelectsTheLastRowStartingAtOrBelowIt) {
    struct Case {
        const char* name;
        int rank;
        int shift;  // added to every row's start
        size_t row;
    };
    const Case cases[] = {
        {"the lowest rank", 0, 0, 0},
        {"a row's first rank", 4, 0, 1},
        {"the rank before the next row", 9, 0, 1},
        {"the next row", 10, 0, 2},
        {"the top rank", 499, 0, 5},
        {"below every row: row 0", 3, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        // Rows of their own, each value telling its row apart: starts 0, 4, 10, 25, 60, 150.
        std::vector<AIRankClass>& rows = m.ai->LevelBasedAiProperties;
        rows.clear();
        int i = 0;
        for (int start : {0, 4, 10, 25, 60, 150}) {
            AIRankClass r;
            r.LevelStartIndex = start + c.shift;
            r.DirecthitProbablity = 0.1f * float(i + 1);
            r.FlickAngleXZ = 20 - i;
            r.PowerMistakeProbablity = 0.9f - 0.1f * float(i);
            r.MinShoot = 40 + i;
            r.MaxShoot = 70 + i;
            r.KingHitProbablity = 0.05f * float(i + 1);
            rows.push_back(r);
            ++i;
        }
        const AIRankClass row = m.ai->LevelBasedAiProperties.at(c.row);
        Start(0, c.rank);
        const OpponentAI& ai = *m.ai;
        EXPECT_EQ(ai.CurrentAIRankingLevel, c.rank);
        EXPECT_EQ(Events("start").at(0)["rank"], c.rank);
        EXPECT_FLOAT_EQ(ai.directHitProbablity, row.DirecthitProbablity);
        EXPECT_EQ(ai.minX, -row.FlickAngleXZ);
        EXPECT_EQ(ai.MaxX, row.FlickAngleXZ);
        EXPECT_EQ(ai.minZ, -row.FlickAngleXZ);
        EXPECT_EQ(ai.MaxZ, row.FlickAngleXZ);
        EXPECT_FLOAT_EQ(ai.CurrentPowerMistakeProbablity, row.PowerMistakeProbablity);
        EXPECT_EQ(ai.CurrentMinShoot, row.MinShoot);
        EXPECT_EQ(ai.CurrentMaxShoot, row.MaxShoot);
        EXPECT_FLOAT_EQ(ai.CurrentKingHitProbablity, row.KingHitProbablity);
    }
}

TEST_F(match_opponent, APowerMistakeComesWithItsProbabilityPlusOneDrawInTen) {
    struct Case {
        float probability;
        double share;  // the draws 0..9 at or under probability x 10
    };
    OpponentAI& ai = *m.ai;
    ai.CurrentMinShoot = 60;
    ai.CurrentMaxShoot = 80;
    // A mistake scales 22..24 by at most 79 percent, so it always lands under 22.
    ASSERT_LT(float(ai.MaxShootPower - 1) * float(ai.CurrentMaxShoot - 1) / 100.f, float(ai.MinShootPower));
    for (const Case& c : {Case{0, 0.1}, Case{0.25f, 0.3}, Case{0.5f, 0.6}, Case{1, 1.0}}) {
        SCOPED_TRACE(c.probability);
        ai.CurrentPowerMistakeProbablity = c.probability;
        const int draws = 20000;
        int mistakes = 0;
        for (int i = 0; i < draws; ++i) {
            const float v = ai.ForceCalculations();
            ASSERT_TRUE(IsPowerFactor(v, ai.CurrentMinShoot, ai.CurrentMaxShoot)) << v;
            if (v < float(ai.MinShootPower)) ++mistakes;
        }
        EXPECT_NEAR(double(mistakes) / draws, c.share, 0.015);
    }
}

TEST_F(match_opponent, TheAimErrorFollowsTheDirectHitChance) {
    struct Case {
        const char* name;
        float directHit;
        bool error;
    };
    const Case cases[] = {
        {"a sure direct hit never errs", 1, false},
        {"no direct-hit chance always errs", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(31);
        for (AIRankClass& r : m.ai->LevelBasedAiProperties) r.DirecthitProbablity = c.directHit;
        m.ai->MaxMAgnitude = 1;  // feeble shots keep the island as it is
        // Every raw shot vector is past the maximum, so its clamped length is known.
        ASSERT_GE(m.ai->shootPower * (1 + 3 / 50.f), m.ai->maximumMagnitude);
        Start(0, 0);
        const std::vector<Shot> shots = PlayUntilComputerShots(*this, 4);
        ASSERT_EQ(shots.size(), 4u);
        for (const Shot& s : shots) {
            const Vec3 drawn = DrawnShotVector(*this, s);
            const Vec3 aimed = Flat(glm::normalize(s.directionToTarget)) * m.ai->maximumMagnitude;
            const Vec3 e = drawn - aimed;
            EXPECT_FLOAT_EQ(e.y, 0.f);
            if (!c.error) {
                EXPECT_NEAR(glm::length(e), 0.f, 0.01f);
            } else {
                // Whole numbers within the rank's bounds, never both zero.
                EXPECT_NEAR(e.x, std::round(e.x), 0.01f);
                EXPECT_NEAR(e.z, std::round(e.z), 0.01f);
                EXPECT_GE(std::round(e.x), m.ai->minX);
                EXPECT_LT(std::round(e.x), m.ai->MaxX);
                EXPECT_GE(std::round(e.z), m.ai->minZ);
                EXPECT_LT(std::round(e.z), m.ai->MaxZ);
                EXPECT_GT(glm::length(e), 0.5f);
            }
            EXPECT_TRUE(IsPowerFactor(s.powerFactor, m.ai->CurrentMinShoot, m.ai->CurrentMaxShoot))
                << s.powerFactor;
        }
    }
}

TEST_F(match_opponent, TheShotVectorIsClampedAndAKingsAimLineIsHalfAsLongAgain) {
    struct Case {
        const char* name;
        float shootPower;
        std::set<int> lengths;  // x 100, the lengths the clamp may leave
    };
    std::set<int> kept;
    for (int n = 0; n < RandomOpponentPowerManager::teams; ++n)
        kept.insert(
            int(std::lround(95 * (1 + RandomOpponentPowerManager::getTeamSettings(n).first / 50) * 100)));
    const Case cases[] = {
        {"a long vector is cut to the maximum", 140, {11500}},
        {"a short one is raised to the minimum", 50, {10000}},
        {"one in between keeps its length", 95, kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(41);
        // Side 0 is a lone king, side 1 a lone pawn: each turn shows one of each.
        SpawnLayout& layout = ArenaTables::Get().LevelPrefab[0];
        layout.sides = {SpawnSide{true, {SpawnSpot{{-1.2f, 0.2f, 1.3f}, 180, 0, true}}},
                        SpawnSide{true, {SpawnSpot{{1.2f, 0.2f, 1.3f}, 180, 1, true}}}};
        for (AIRankClass& r : m.ai->LevelBasedAiProperties) r.DirecthitProbablity = 1;
        m.ai->MaxMAgnitude = 1;
        m.ai->shootPower = c.shootPower;
        Start(0, 0);
        const std::vector<Shot> shots = PlayUntilComputerShots(*this, 2);
        ASSERT_EQ(shots.size(), 2u);
        EXPECT_TRUE(shots[0].king);
        EXPECT_FALSE(shots[1].king);
        for (const Shot& s : shots) {
            // With no aim error the drawn vector is the clamped one, its height dropped.
            const float flat = glm::length(Flat(glm::normalize(s.directionToTarget)));
            const float length = glm::length(DrawnShotVector(*this, s)) / flat;
            EXPECT_EQ(c.lengths.count(int(std::lround(length * 100))), 1u)
                << length << (s.king ? " king" : " pawn");
        }
    }
}

}  // namespace
}  // namespace pf::matchtest

namespace pf::matchtest {
namespace {

// The clear-shot test on a still arena: side 0's pieces stand in a row at the back, the
// player's pieces named by the case at the front, and low walls between them decide who
// sees whom. The walls are on the layer the test's rays stop at; pieces are not.
struct ClearShotCase {
    const char* name;
    std::vector<float> targets;  // x of each candidate, at z = -2
    std::vector<Vec2> walls;     // x from, x to, at z = 1.2
    int shooter;                 // index in the side's pieces: the king 0, pawns 1..3
    std::set<int> allowed;       // the candidates it may shoot at
};

TEST_F(match_opponent, TheClearShotShooterIsTheLongestListsOwnerAndShootsAtWhatItSees) {
    const ClearShotCase cases[] = {
        {"only the first pawn sees the one target",
         {-1},
         {{-3.6f, -2.4f}, {0.0f, 1.6f}, {1.8f, 3.6f}},
         1,
         {0}},
        // The king sees only the far left target, the second pawn the two others; the first
        // and third pawns see nothing, so the longest list is the second non-empty one but
        // the third piece's.
        {"the longest list is not the first piece's",
         {-3, -1, 1},
         {{-2.8f, -1.9f}, {-1.6f, -0.4f}, {0.0f, 0.4f}, {1.6f, 3.6f}},
         2,
         {1, 2}},
        {"equal lists: the later piece", {-1}, {{-3.6f, -2.4f}, {1.8f, 3.6f}}, 2, {0}},
    };
    for (const ClearShotCase& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(61);
        Start(0, 0);
        ASSERT_TRUE(RunUntilPlayerCanShoot());
        OpponentAI& ai = *m.ai;
        ai.layerMask = LayerMask::Bit(BarrierLayer());
        std::vector<PlayerController*> side;
        for (auto& g : ai.PlayerTeam.at(0).aiTeams) side.push_back(g->GetComponent<PlayerController>());
        ASSERT_EQ(side.size(), 4u);
        ASSERT_TRUE(side[0]->IsKing());
        std::vector<PlayerController*> player = m.gm->PlayerPieces();
        ASSERT_GE(player.size(), c.targets.size());
        const float y = side[0]->transform().position().y;
        const Vec3 centre = runner->arenaCenter;
        for (size_t i = 0; i < side.size(); ++i)
            side[i]->transform().SetPosition(centre + Vec3(-3.f + 2.f * float(i), y, 2.f));
        ai.ShootTargetForAI.clear();
        for (size_t i = 0; i < c.targets.size(); ++i) {
            player[i]->transform().SetPosition(centre + Vec3(c.targets[i], y, -2.f));
            ai.ShootTargetForAI.push_back(&player[i]->gameObject());
        }
        for (const Vec2& w : c.walls) {
            GameObject* wall = scene->Create("wall");
            wall->layer = BarrierLayer();
            wall->transform().SetPosition(centre + Vec3((w.x + w.y) / 2, y, 1.2f));
            wall->AddComponent<BoxCollider>()->size = Vec3(w.y - w.x, 1.f, 0.1f);
        }
        std::set<int> chosen;
        for (int draw = 0; draw < 40; ++draw) {
            ai.bestShooter = {};
            GameObject* target = ai.AIShootTesting(0);
            ASSERT_NE(target, nullptr);
            EXPECT_TRUE(ai.isClearUsed);
            EXPECT_EQ(ai.bestShooter.Get(), side[size_t(c.shooter)]);
            EXPECT_EQ(ai.TempShooterIndex, c.shooter);
            const auto at =
                std::find(ai.ShootTargetForAI.begin(), ai.ShootTargetForAI.end(), Ref<GameObject>(target));
            chosen.insert(int(at - ai.ShootTargetForAI.begin()));
        }
        EXPECT_EQ(chosen, c.allowed);
    }
}

}  // namespace
}  // namespace pf::matchtest

namespace pf::matchtest {
namespace {

// A king whose pawns are all gone shoots with a first-level pawn's force from the drag
// tables, not with the king's entry that keeps it on the island while pawns stand.
TEST_F(match_opponent, ALoneKingShootsWithAPawnsForce) {
    Boot(43);
    SpawnLayout& layout = ArenaTables::Get().LevelPrefab[0];
    layout.sides = {SpawnSide{true, {SpawnSpot{{-1.2f, 0.2f, 1.3f}, 180, 0, true}}},
                    SpawnSide{true, {SpawnSpot{{1.2f, 0.2f, 1.3f}, 180, 1, true}}}};
    for (AIRankClass& r : m.ai->LevelBasedAiProperties) r.DirecthitProbablity = 1;
    m.ai->MaxMAgnitude = 1e6f;
    for (auto* table : {&m.ai->DragForce, &m.ai->NotSpecificDragForce})
        for (DragAIClass& row : *table) {
            row.DragforceAIBoss = {0.5f, 0.5f};
            for (DragMinMaxClass& e : row.DragforceAI) e = {2.f, 2.f};
        }
    Start(0, 0);
    const std::vector<Shot> shots = PlayUntilComputerShots(*this, 2);
    ASSERT_EQ(shots.size(), 2u);
    for (const Shot& s : shots) EXPECT_NEAR(s.forceFactor, 2.f, 1e-3f) << (s.king ? "king" : "pawn");
}

}  // namespace
}  // namespace pf::matchtest
