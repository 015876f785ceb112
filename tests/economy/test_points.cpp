// World themes by level and the upgrade panel's two tracks.

#include "EconomyFixture.h"
#include "economy/SaveKeys.h"

namespace pf::test {
namespace {

using Points = EconomyTest;

TEST_F(Points, ThemeIsTheLastRowReachedByTheLevel) {
    // The second field is the level a row starts at. Level 7 has passed 1 and 6 but not 11, so row
    // "b" applies, which stores theme 1 and colour index 4.
    points->themeArrivingSystem = {{"a", 1, 0, 0, 0}, {"b", 6, 1, 4, 0}, {"c", 11, 2, 5, 0}};
    points->WorldsBgColor = {Vec4(0.1f), Vec4(0.2f), Vec4(0.3f)};
    points->WorldsFogColor = points->WorldsBgColor;
    int colourChanges = 0;
    points->onColorIndexChanged = [&] { ++colourChanges; };
    points->giveMeuniquetheme(7);
    EXPECT_EQ(save::LastSelectedGameTheme.Get(), 1);
    EXPECT_EQ(save::ColorIndex.Get(), 4);
    EXPECT_EQ(points->shownTheme, 1);
    EXPECT_EQ(points->shownBgColor, Vec4(0.2f));
    EXPECT_EQ(colourChanges, 1);
    // No row reached: the saved theme stays.
    points->giveMeuniquetheme(0);
    EXPECT_EQ(save::LastSelectedGameTheme.Get(), 1);
    // A saved theme past the worlds shows the nearest one.
    save::LastSelectedGameTheme.Set(9);
    // Three world colours are set, so a saved 9 is shown as index 2.
    points->SetUpTheme();
    EXPECT_EQ(points->shownTheme, 2);
}

TEST_F(Points, UpgradeStepsCostAndGiveTheirTableValuesThenGrowByTheirFactors) {
    // Entry 0 is the starting state and entry 1 the first step, so these tables cover a single
    // upgrade.
    points->DragForceValue = {19, 20};
    points->PointDragForce = {0, 100};
    points->DragForceAdditionFactor = 1.5f;
    points->DragForceCostFactor = 50;
    pointsManager::SetCurrentPoints(260);
    points->UpgradeDragForce();  // step 1 from the tables
    EXPECT_EQ(pointsManager::CurrentPoints(), 160);
    EXPECT_EQ(save::CurrentUpgardeDragForceIndex.Get(), 1);
    EXPECT_EQ(save::CurrentPlayerDragForceCost.Get(), 100);
    EXPECT_FLOAT_EQ(save::CurrentPlayerDragForceTotal.Get(), 20);
    // Both factors are added, not multiplied: the cost is 100 + 50 = 150 and the force 20 + 1.5 =
    // 21.5. That leaves 160 - 150 = 10 points.
    points->UpgradeDragForce();  // step 2: past the tables
    EXPECT_EQ(pointsManager::CurrentPoints(), 10);
    EXPECT_EQ(save::CurrentPlayerDragForceCost.Get(), 150);
    EXPECT_FLOAT_EQ(save::CurrentPlayerDragForceTotal.Get(), 21.5f);
    points->UpgradeDragForce();  // 200 needed: refused, nothing moves
    EXPECT_EQ(pointsManager::CurrentPoints(), 10);
    EXPECT_EQ(save::CurrentUpgardeDragForceIndex.Get(), 2);
}

TEST_F(Points, ShortOfPointsTheAmountTrackOffersTheCheaperNextStepForAVideo) {
    points->PointDragForce = {0, 300};
    points->DragForceValue = {19, 20};
    points->PointDragAmount = {0, 200};
    points->DragForceAmount = {1.2f, 1.3f};
    // With 50 points neither next step is affordable: force costs 300, amount 200. The offer is
    // the lower price in full, not the 150 still lacking.
    pointsManager::SetCurrentPoints(50);
    points->UpgradeDragAmount();
    EXPECT_EQ(points->RVPoints, 200);
    EXPECT_EQ(pointsManager::CurrentPoints(), 50);
    EXPECT_FALSE(points->IsNotificationEnable());
    // The reward raises the points to 50 + 200 = 250, which covers the amount step, so the
    // notification turns on.
    points->WatchRVPoint();
    EXPECT_EQ(pointsManager::CurrentPoints(), 250);
    EXPECT_TRUE(points->IsNotificationEnable());
}

TEST_F(Points, RoundPointsJoinThePoolOnce) {
    // The level is used directly as the index: level 2 gives 20, and 99 falls back to the last
    // entry, also 20.
    points->point = {50, 10, 20};
    points->AddPointsBasedOnLevel(2);
    points->AddPointsBasedOnLevel(99);  // past the table: its last entry
    points->AddExtraSharkPoints();
    EXPECT_EQ(points->CurrentRoundPoints, 20 + 20 + points->ExtraSharkPoints);
    // Moves the round's points into the saved total and empties the round counter, so they are not
    // counted twice. The amount moved stays readable in roundPoints.
    points->AddToAllPoints();
    EXPECT_EQ(pointsManager::CurrentPoints(), 40 + points->ExtraSharkPoints);
    EXPECT_EQ(points->roundPoints, 40 + points->ExtraSharkPoints);
    EXPECT_EQ(points->CurrentRoundPoints, 0);
}

}  // namespace
}  // namespace pf::test
