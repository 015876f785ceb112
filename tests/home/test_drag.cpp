// Dragging pawns with the pointer: moves, merges, what may not be dragged or merged,
// and the highlight of the target cell.

#include "HomeFixture.h"
#include "economy/DataHandler.h"
#include "economy/SaveKeys.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/PointerInput.h"
#include "home/GridManager.h"
#include "home/HomePrefabs.h"
#include "match/Globals.h"
#include "pieces/PieceTables.h"

namespace pf::hometest {
namespace {

using Drag = HomeFixture;

int PieceTablesTop() {
    return PieceTables::Get().topLevel();
}

TEST_F(Drag, PawnDroppedOnAFreeCellMovesThereAndTheMoveIsSaved) {
    PlantBoard({{0, 1}, {1, 2}});
    Show();
    DragPawn(0, 2);
    EXPECT_EQ(SavedBoard(), (std::vector<Pawn>{{2, 1}, {1, 2}}));
    const auto moves = EventsNamed("move");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0]["from"], 0);
    EXPECT_EQ(moves[0]["to"], 2);
    Restart();
    EXPECT_EQ(ShownBoard(), (std::vector<Pawn>{{2, 1}, {1, 2}}));
    // Drawn where it is saved.
    EXPECT_NEAR(PawnPosition(2).x, CellPosition(2).x, 1e-4f);
}

TEST_F(Drag, EqualPawnsMergeIntoTheNextLevelOnThePartnersCell) {
    for (int level : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << level << " + " << level);
        PlantBoard({{2, 4}, {0, level}, {1, level}});
        Restart();
        events.clear();
        DragPawn(0, 1);
        // Exactly the two records go; the start cell is free.
        EXPECT_EQ(SavedBoard(), (std::vector<Pawn>{{2, 4}, {1, level + 1}}));
        EXPECT_EQ(home.grid->PlayerObject.size(), 3u);
        const auto merges = EventsNamed("merge");
        ASSERT_EQ(merges.size(), 1u);
        EXPECT_EQ(merges[0]["from"], 0);
        EXPECT_EQ(merges[0]["to"], 1);
        EXPECT_EQ(merges[0]["level"], level + 1);
    }
}

TEST_F(Drag, DropsThatMayNotMergeLeaveTheBoardAsItWas) {
    const int top = PieceTablesTop();
    struct Case {
        const char* name;
        int cells;
        std::vector<Pawn> board;
        std::vector<Pawn> after;
    } cases[] = {
        // A higher pawn's cell is no target; with no other cell, the pawn goes back.
        {"level 1 onto level 2", 2, {{0, 1}, {1, 2}}, {{0, 1}, {1, 2}}},
        {"top level onto top level", 3, {{0, top}, {1, top}}, {{0, top}, {1, top}}},
        {"back onto its own cell", 3, {{0, 1}}, {{0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        save::UnlockGridCount.Set(c.cells);
        PlantBoard(c.board);
        Restart();
        events.clear();
        DragPawn(0, c.board.size() > 1 ? 1 : 0);
        EXPECT_EQ(SavedBoard(), c.after);
        EXPECT_TRUE(EventsNamed("merge").empty());
        EXPECT_TRUE(EventsNamed("move").empty());
        EXPECT_NEAR(PawnPosition(0).x, CellPosition(0).x, 1e-4f);
    }
}

TEST_F(Drag, HigherPawnsCellIsPassedOverForTheNearestCandidate) {
    save::UnlockGridCount.Set(5);
    // Level 3 on cell 0, level 2 on cell 4; let go just beside cell 0, towards cell 2.
    PlantBoard({{0, 3}, {4, 2}});
    Show();
    DragScreen(PawnPosition(4), CellPosition(0) + Vec3(0.3f, 0.5f, 0));
    EXPECT_EQ(SavedBoard(), (std::vector<Pawn>{{0, 3}, {2, 2}}));
    EXPECT_TRUE(EventsNamed("merge").empty());
}

TEST_F(Drag, TheKingAndPiecesOffTheBoardAreNeverDragged) {
    PlantBoard({{0, 1}, {1, 1}});
    Show();
    GameObject* king = home.grid->PlayerObject.back().Get();
    const Vec3 kingAt = king->transform().position();
    DragScreen(kingAt, CellPosition(2));
    EXPECT_EQ(king->transform().position(), kingAt);
    EXPECT_EQ(SavedBoard(), (std::vector<Pawn>{{0, 1}, {1, 1}}));

    // A match piece carries the pawn's tag but is no board pawn.
    GameObject* piece =
        scene->Instantiate("PlayerPrefab", CellPosition(2) + Vec3(0, 0.15f, 0), QuatIdentity());
    Frames(2);
    DragScreen(piece->transform().position(), CellPosition(0));
    EXPECT_EQ(SavedBoard(), (std::vector<Pawn>{{0, 1}, {1, 1}}));

    // Away from the home screen, or with the shop open, board pawns stay put too.
    for (int away = 0; away < 2; ++away) {
        Globals.isHome = away != 0;
        home.grid->shopShown = away != 0;
        DragPawn(0, 1);
        EXPECT_EQ(SavedBoard(), (std::vector<Pawn>{{0, 1}, {1, 1}}));
    }
    EXPECT_TRUE(EventsNamed("merge").empty());
}

TEST_F(Drag, OnlyTheNearestCandidateCellIsHighlightedWhileDragging) {
    save::UnlockGridCount.Set(4);
    PlantBoard({{0, 1}, {1, 2}});
    Show();
    const Vec3 from = PawnPosition(0);
    const Vec3 a = home.camera->WorldToScreenPoint(from),
               b = home.camera->WorldToScreenPoint(CellPosition(3));
    home.input->Drag({a.x, a.y}, {b.x, b.y}, 10);
    Frames(8);  // held, not yet released
    ASSERT_TRUE(home.grid->isMouseDragging);
    EXPECT_EQ(home.grid->closeCell, 3);
    for (int c = 0; c < 4; ++c) {
        const bool lit = home.grid->GridObject[size_t(c)]
                             ->transform()
                             .GetChild(kCellHighlightSlot)
                             ->gameObject()
                             .activeSelf();
        EXPECT_EQ(lit, c == 3) << "cell " << c;
    }
    Frames(6);
    EXPECT_FALSE(home.grid->isMouseDragging);
    for (int c = 0; c < 4; ++c)
        EXPECT_FALSE(home.grid->GridObject[size_t(c)]
                         ->transform()
                         .GetChild(kCellHighlightSlot)
                         ->gameObject()
                         .activeSelf());
}

TEST_F(Drag, LevelCallsOnBoardObjectsIgnoreIndicesOutsideTheList) {
    PlantBoard({{0, 1}, {1, 2}});
    Show();
    GridManager& g = *home.grid;
    const size_t count = g.PlayerObject.size();
    for (int bad : {-1, -7, 3, 99}) {
        g.ChangePlayerObject(bad, 3, Vec3(0.f), QuatIdentity());
        g.ChangePlayerObjectScale(bad, 1);
        g.RemoveBoardPiece(bad);
    }
    EXPECT_EQ(g.PlayerObject.size(), count);
    EXPECT_TRUE(g.RemovedObjectList.empty());

    // A piece that grew stands for its board pawn until the board is built again.
    GameObject* old = g.PlayerObject[1].Get();
    g.ChangePlayerObject(1, 3, Vec3(1, 0, 1), QuatIdentity());
    ASSERT_NE(g.PlayerObject[1].Get(), old);
    EXPECT_FALSE(old->activeSelf());
    EXPECT_EQ(SavedBoard(), (std::vector<Pawn>{{0, 1}, {1, 2}}));
    // A piece that left play leaves the list; the rest keep their order.
    GameObject* king = g.PlayerObject.back().Get();
    g.RemoveBoardPiece(0);
    EXPECT_EQ(g.PlayerObject.size(), count - 1);
    EXPECT_EQ(g.PlayerObject.back().Get(), king);
    EXPECT_EQ(g.RemovedObjectList.size(), 1u);

    // Tables read by level hold to their last row; a saved model index past the shop's
    // models shows the nearest one.
    EXPECT_EQ(g.giveMeKillCoin(999), g.CharacterDaimondPointsG1.back());
    EXPECT_EQ(g.giveMeKillCoin(-3), g.CharacterDaimondPointsG1.front());
    g.SelectModels(40);
    EXPECT_EQ(save::selectedModelIndex.Get(), int(g.CharacterPawnsObjectsVersions[0].objects.size()) - 1);
    EXPECT_EQ(g.GiveMEMyModelIndeex(2), save::selectedModelIndex.Get());
    EXPECT_EQ(ShownBoard(), (std::vector<Pawn>{{0, 1}, {1, 2}}));
}

// The shop's model and skin reach every board pawn and the king, every model the shop
// offers without clamping.
TEST_F(Drag, BoardPawnsAndTheKingAreBuiltInTheShopsModelAndSkin) {
    struct Built {
        int level, model, skin;
    };
    std::vector<Built> built;
    auto saved = PieceArt::Builder();
    PieceArt::Builder() = [&built](Scene& s, int level, bool, int model, int skin) {
        built.push_back({level, model, skin});
        return s.Create("Model");
    };
    PlantBoard({{0, 1}, {1, 3}});
    save::PlayerSkinColorIndex.Set(19);
    Show();
    GridManager& g = *home.grid;
    ASSERT_EQ(g.CharacterPawnsObjectsVersions[0].objects.size(), 27u) << "the shop offers 27 models";
    for (int model : {0, 9, 26}) {
        SCOPED_TRACE(model);
        built.clear();
        g.SelectModels(model);
        EXPECT_EQ(save::selectedModelIndex.Get(), model);
        ASSERT_EQ(built.size(), 3u) << "two pawns and the king";
        for (const Built& b : built) {
            EXPECT_EQ(b.model, model) << "level " << b.level;
            EXPECT_EQ(b.skin, 19);
        }
        EXPECT_EQ(built.back().level, 0) << "the king last";
    }
    PieceArt::Builder() = saved;
}

}  // namespace
}  // namespace pf::hometest
