#pragma once
// The home scene as the program builds it, for tests: fresh saved settings in a
// scratch folder, the real authored tables, the trace's events, and a finger that
// taps the HUD's buttons and drags pawns through the input layer.
//
// Saved values may be planted between SetUp and the first frame (the board loads on
// it); Restart() ends the scene and the store as quitting does and builds both again.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "app/HomeScene.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace pf::hometest {

using Json = nlohmann::json;

// Board records as "PawnsPositions" holds them.
struct Pawn {
    int cell;
    int level;
    bool operator==(const Pawn&) const = default;
};
inline void PrintTo(const Pawn& p, std::ostream* os) {
    *os << "{cell " << p.cell << ", level " << p.level << "}";
}

class HomeFixture : public ::testing::Test {
  public:
    void SetUp() override;
    void TearDown() override;

    // Ends the scene, closes and reopens the store, builds the home again and shows it.
    void Restart();
    // Builds the scene (after planting saved values) and runs its first frames.
    void Show();
    // The first frames, until the fade-in lets presses through.
    void Settle();
    // Builds it without a frame: the board loads on the first one.
    void Build();
    void Frames(int n);

    // [Saved board]
    static std::string BoardJson(const std::vector<Pawn>& pawns);
    std::vector<Pawn> SavedBoard() const;  // "PawnsPositions" read back by cell
    std::vector<Pawn> ShownBoard() const;  // the board the GridManager holds
    void PlantBoard(const std::vector<Pawn>& pawns);

    // [Finger]
    void TapPawnButton();
    void TapCellButton();
    // Presses on the pawn standing on `fromCell`, drags to above `toCell`, lets go.
    void DragPawn(int fromCell, int toCell);
    void DragScreen(Vec3 fromWorld, Vec3 toWorld);
    Vec3 CellPosition(int cell) const;
    Vec3 PawnPosition(int cell) const;

    // [Trace]
    std::vector<Json> EventsNamed(const std::string& ev) const;

    // Saved values a refused purchase must leave alone.
    struct Snapshot {
        int coins, pawnPrice, cellPrice, cells;
        std::string board;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot Saved() const;

    std::filesystem::path dir;
    GameContent content;
    std::unique_ptr<Scene> scene;
    HomeScene home;
    std::vector<Json> events;
};

}  // namespace pf::hometest
