// The island chain: its layout along +z, the table each level plays, and the islands'
// rebuild for a revive.

#include <gtest/gtest.h>

#include <set>

#include "LevelsFixture.h"
#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "levels/ArmyLevelManager.h"
#include "levels/LevelRounds.h"
#include "levels/LevelTables.h"
#include "levels/MapDetailsSelector.h"

namespace pf::levelstest {
namespace {

TEST_F(LevelsFixture, TheChainRunsAlongZBridgeIslandBridgeIsland) {
    const LevelTables& lt = LevelTables::Get();
    for (int level : {2, 9, 16, 24, 30}) {
        SCOPED_TRACE(level);
        Build();
        army->SetUp(level);
        const LevelGeneratorDataManual& d = *army->CurrentLevelDataManual;
        // Compares addresses, not contents: with no variant saved, the level number is the row in
        // the G1 group, and the army must point into the table itself.
        EXPECT_EQ(&d, &lt.ManualLevelsGroupG1[size_t(level)]);
        const int n = army->islands();
        ASSERT_EQ(n, int(d.levelmap.size()));
        // Each island owns three waypoints in a row, so island k starts at index 3k: the first
        // lies where its bridge begins, the second where the bridge ends.
        ASSERT_EQ(army->playerpositionVectors.size(), size_t(3 * n));
        ASSERT_EQ(army->BridgeLevelObject.size(), size_t(n));
        ASSERT_EQ(army->CameraPositions.size(), size_t(n));
        // The near edge of the next bridge, moved on by one bridge and one island per round of the
        // loop. With a start at 0, a bridge of 10 and an island of 8, the island's centre is at 14
        // and the next front at 18.
        float front = lt.levelStartPosition.z;
        for (int k = 0; k < n; ++k) {
            // The length depends on both the map item and the size, so the two index lists must
            // stay in step with the islands.
            const float length = lt.levelSizePosition[size_t(army->LevelMapItemIndex[k])]
                                     .levelMapsSizes[size_t(army->LevelMapSizeIndex[k])];
            EXPECT_FLOAT_EQ(army->playerpositionVectors[size_t(3 * k)].z, front);
            EXPECT_FLOAT_EQ(army->playerpositionVectors[size_t(3 * k + 1)].z, front + lt.bridgeScale.z);
            EXPECT_FLOAT_EQ(army->MapPositions[size_t(k)].z, front + lt.bridgeScale.z + length / 2);
            EXPECT_EQ(army->BridgeLevelObject[size_t(k)]->transform().position().y, lt.bridgeYStartPosition);
            // Bridges are built hidden at their start height, and stay so until a march needs
            // them.
            EXPECT_FALSE(army->BridgeLevelObject[size_t(k)]->activeSelf());
            EXPECT_EQ(army->CameraPositions[size_t(k)],
                      army->MapPositions[size_t(k)] + lt.cameraPositionoffset);
            // Each island shows the size variant it was built with, and only that one.
            MapDetailsSelector* island = army->LevelMapObject[size_t(k)].Get();
            ASSERT_NE(island, nullptr);
            for (int s = 0; s < kMapSizes; ++s)
                EXPECT_EQ(island->Levels[size_t(s)]->activeSelf(), s == army->LevelMapSizeIndex[k]);
            EXPECT_LT(army->LevelMapBarrierIndex[k], kBarrierTypes);
            front += lt.bridgeScale.z + length;
        }
        // SetUp moves the army's own copy of the start position along as it builds, so it finishes
        // at the far edge of the chain while the table keeps the original.
        EXPECT_FLOAT_EQ(army->levelStartPosition.z, front);
        // The rounds the level needs fit its chain.
        EXPECT_LE(LevelRounds::Target(lt.RoundDetailsG4, level), n);
    }
}

// With the bridge and waypoint lists empty, nothing may index them by island on this level; the
// camera list still has its one entry.
TEST_F(LevelsFixture, TheFirstLevelIsOneIslandWithoutBridgeOrWaypoints) {
    army->SetUpFirstLevel(0);
    EXPECT_EQ(army->islands(), 1);
    EXPECT_TRUE(army->BridgeLevelObject.empty());
    EXPECT_TRUE(army->playerpositionVectors.empty());
    EXPECT_EQ(army->LevelMapObject[0]->transform().position(), LevelTables::Get().level1Center);
    EXPECT_EQ(army->CameraPositions.size(), 1u);
}

TEST_F(LevelsFixture, TheGroupComesFromTheSavedVariant) {
    const LevelTables& lt = LevelTables::Get();
    struct Case {
        int popupType;  // -1: never saved
        const std::vector<LevelGeneratorDataManual>* group;
    } cases[] = {{-1, &lt.ManualLevelsGroupG1},
                 {1, &lt.ManualLevelsGroupG1},
                 {0, &lt.ManualLevelsGroup},
                 {2, &lt.ManualLevelsGroup}};
    // The unsaved case has to come first, because the later cases write the key and nothing in the
    // loop clears it again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popupType);
        if (c.popupType >= 0) save::PopupType.Set(c.popupType);
        EXPECT_EQ(&ArmyLevelManager::ChooseTable(7), &(*c.group)[7]);
    }
}

TEST_F(LevelsFixture, LevelsPastTheGroupDrawOneOfTheFourTablesBeforeTheLast) {
    const auto& group = LevelTables::Get().ManualLevelsGroupG1;
    const size_t n = group.size();
    // A row's index is its level, so levels up to 30 need 31 rows, row 0 included.
    ASSERT_GE(n, 31u);  // levels 1 to 30 are authored
    // Row n - 1 is the last that exists, so level n is the first that has to be drawn.
    for (int level : {int(n), int(n) + 1, 40, 500}) {
        SCOPED_TRACE(level);
        std::set<size_t> drawn;
        for (int i = 0; i < 200; ++i)
            drawn.insert(size_t(&ArmyLevelManager::ChooseTable(level) - group.data()));
        // 200 draws make it practically certain that each of the four rows turns up. With 31 rows
        // these are 26 to 29; the last row, 30, is never drawn.
        EXPECT_EQ(drawn, (std::set<size_t>{n - 5, n - 4, n - 3, n - 2}));
    }
    // A chain built past the end has the drawn table's islands.
    army->SetUp(41);
    // The draw is random, so the expected count is read from the table that SetUp kept, not from a
    // fixed row.
    EXPECT_EQ(army->islands(), int(army->CurrentLevelDataManual->levelmap.size()));
}

TEST_F(LevelsFixture, RoundsToWinTakeTheLastRowAtOrBelowTheLevel) {
    // Each row gives a first level and its rounds. Level 8 has passed 4 but not 9, so it gets 2;
    // level 500 keeps the last row's 3; level 1 lies below the first row and still gets 1.
    const std::vector<LevelRoundClass> rows{{"", 2, 1}, {"", 4, 2}, {"", 9, 3}};
    struct Case {
        int level, rounds;
    } cases[] = {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {8, 2}, {9, 3}, {500, 3}};
    for (const Case& c : cases) EXPECT_EQ(LevelRounds::Target(rows, c.level), c.rounds) << c.level;
    // The shipped table replaces the default outright: level 1 needs one win, not two.
    const auto& shipped = LevelTables::Get().RoundDetailsG4;
    EXPECT_EQ(LevelRounds::Target(shipped, 1), 1);
    EXPECT_EQ(LevelRounds::Target(shipped, 30), 2);
    // The rounds to win may stay level or rise, but never fall from one level to the next.
    int last = 0;
    for (int level = 1; level <= 30; ++level) {
        const int r = LevelRounds::Target(shipped, level);
        EXPECT_GE(r, last);
        last = r;
    }
}

TEST_F(LevelsFixture, AReviveRebuildsOneIslandInPlaceAndRaisesItsBarriers) {
    army->SetUp(12);
    // Three islands give the rebuilt one a neighbour on each side, to show that both are left
    // alone.
    ASSERT_GE(army->islands(), 3);
    MapDetailsSelector* before0 = army->LevelMapObject[0].Get();
    MapDetailsSelector* before1 = army->LevelMapObject[1].Get();
    MapDetailsSelector* before2 = army->LevelMapObject[2].Get();
    // Copied before the swap, since the old island is replaced there and must not be read through
    // before1 afterwards.
    const Vec3 at = before1->transform().position();
    // The keys of island 1 have to be saved first, because raising a barrier reads its type and
    // size from the save and not from the island.
    army->SaveIslandKeys(1);
    army->SwapMapRevive(1);
    Frames(1);
    EXPECT_EQ(army->LevelMapObject[0].Get(), before0);
    EXPECT_EQ(army->LevelMapObject[2].Get(), before2);
    MapDetailsSelector* fresh = army->LevelMapObject[1].Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, before1);
    EXPECT_EQ(fresh->transform().position(), at);
    EXPECT_NE(fresh->raisedBarrier(), nullptr);
    EXPECT_TRUE(fresh->Levels[size_t(army->LevelMapSizeIndex[1])]->activeSelf());
    // The island after it still gets its barriers when entered.
    army->SaveIslandKeys(2);
    // before2 is still the island in the chain, so the barrier must come up on that same object,
    // by the keys saved just now.
    army->RaiseBarriers(2);
    EXPECT_NE(before2->raisedBarrier(), nullptr);
}

TEST_F(LevelsFixture, EnteringAnIslandSavesItsFourKeys) {
    army->SetUp(20);
    for (int k = 0; k < army->islands(); ++k) {
        army->SaveIslandKeys(k);
        EXPECT_EQ(save::LastSelectedMapItem.Get(), army->LevelMapItemIndex[size_t(k)]);
        EXPECT_EQ(save::LastSelectedMapSize.Get(), army->LevelMapSizeIndex[size_t(k)]);
        EXPECT_EQ(save::LastSelectedBarrierType.Get(), army->LevelMapBarrierIndex[size_t(k)]);
        // The spawn position key names the layout of the computer's pieces, which the match looks
        // up by this index.
        EXPECT_EQ(save::LastSelectedSpawnPosition.Get(), army->LevelPositionIndexAI[size_t(k)]);
    }
}

}  // namespace
}  // namespace pf::levelstest
