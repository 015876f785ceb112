#pragma once
// The saved home board and the coin balance, both read through on every access and
// written at once.
//
// The board is the list of pawn records under "PawnsPositions", a JSON array:
//   [{"ObjectPosition": {"x": 0, "y": 0, "z": -0.8}, "Objectrotation": {"x": 0, "y": 0, "z": 0},
//     "CurrentSkill": 1}, ...]
// in the order the pawns were added; other members are ignored. An empty text means no
// board has been saved yet. The saved text is untrusted: each record must stand on an
// unlocked cell of its own with a level from 1 to the top level. Records that do not are
// skipped, the rest of the board stands, the text as it was is kept under its own key
// (save::KeepUnreadablePawnsPositions) and logged, and the cleaned board is saved.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pf {

// One pawn on the board; the king has none.
struct GridPawns {
    Vec3 ObjectPosition{0.f};  // the cell it stands on, y = 0
    Vec3 Objectrotation{0.f};  // not used, saved as zero
    int CurrentSkill = 1;      // its level
};

// From levelIndex on, at most availableMaxGrid cells may be unlocked.
struct MinLevelForGrid {
    int levelIndex = 0;
    int availableMaxGrid = 0;
};

// The authored board.
struct GridObjectScriptable {
    int TotalCoin = 100;               // coins of a fresh install
    int UnLockGridCount = 5;           // cells unlocked at first
    std::vector<Vec3> AvailableGrids;  // every cell, unlocked ones first
    std::vector<MinLevelForGrid> AvailableGridbasedonlevel;
};

class DataHandler : public Component {
  public:
    static inline DataHandler* Instance = nullptr;

    GridObjectScriptable mainGrid;
    std::vector<GridPawns> PawnGrids;  // the board; before the first load, the authored start
    // A designer's board for trying things out: loaded instead of the saved one, and never
    // saved over it.
    bool isTest = false;
    std::vector<GridPawns> PawnGridsTest;
    int topLevel = 7;  // highest level a pawn can have

    void Awake() override;
    void OnDestroy() override;

    // [Coins] Never below 0; sums saturate instead of wrapping.
    static int DiamondValue();
    static void SetDiamondValue(int value);
    // Adds delta (negative to spend) and returns the balance after.
    static int AddDiamonds(int64_t delta);

    // [Cells] The saved count, held to 1..the number of cells (a value outside is logged).
    int UnlockGridCount() const;
    void SetUnlockGridCount(int count);
    // Index of the cell at this position (x and z within a millimetre), -1 if none.
    int CellOf(Vec3 position) const;
    // Index in PawnGrids of the record on this cell, -1 if the cell is free.
    int PawnOnCell(int cell) const;

    // [Board]
    void SavePawnsData() const;
    // Reads the saved board into PawnGrids; with nothing saved, saves the authored start.
    void LoadPawnsData();

    // The board as saved, and back. ReadBoard keeps the good records (on their exact cell
    // positions) and says what was wrong with the others; `readable` is false when the text
    // is not a JSON array at all.
    static std::string ToJson(const std::vector<GridPawns>& pawns);
    struct BoardRead {
        std::vector<GridPawns> pawns;
        std::vector<std::string> problems;
        bool readable = true;
    };
    BoardRead ReadBoard(const std::string& text) const;

  private:
    // The records that stand on unlocked cells of their own with a level in range.
    std::vector<GridPawns> Check(const std::vector<GridPawns>& pawns, std::vector<std::string>& problems,
                                 const std::vector<int>& numbers) const;
};

}  // namespace pf
