#pragma once
// The home merge board: the unlocked cells on the home island, the pawns on them and
// the king on his spot; buying pawns and cells; dragging a pawn from cell to cell with
// the pointer and merging it into an equal pawn.
//
// PlayerObject holds the built pawns in the saved board's order, then the king: the
// army's formation. The board is rebuilt from the saved list after every change, and
// every change is saved as it happens; a purchase saves its coins and its goods as one
// group, so it is there whole or not at all.
//
// A drag is a press on a board pawn (never the king) while the home screen shows and
// no shop is open, a move (the pawn is carried under the finger, above the board), and
// a release: over a free cell the pawn moves there, over
// an equal pawn the two merge into one of the next level on that pawn's cell, anywhere
// else it goes back. Records are found by their cell, never by where a pawn is drawn.
//
// Trace events: `home` when the board is first shown, `buy`, `refused`, `move`, `merge`.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "home/HomeTables.h"

namespace pf {

class Camera;
class GameObject;
class PointerInput;

// A board pawn's look: the model tier and the shop model.
struct PawnLook {
    int tier = 0;
    int model = 0;
};

struct DifferentObjectBasedOnLevel {
    std::vector<PawnLook> objects;  // by shop model
};

enum class BuyResult { Bought, NoCoins, Full, Level };
enum class CellButton { Buy, Locked, Full };

class GridManager : public Component {
  public:
    static inline GridManager* instance = nullptr;
    static constexpr Vec3 kNoCell{100, 100, 100};

    // [Board]
    Ref<GameObject> GridParent;
    std::string GridPrefab = "GridCell";
    Vec3 Gridoffset{0.f};
    std::vector<Ref<GameObject>> GridObject;    // built cells in cell order
    std::vector<Ref<GameObject>> PlayerObject;  // built pawns in board order, king last
    Vec3 kingPosition{0.f};
    Vec3 KingRotation{0.f};
    float radius = 0.45f;
    float ScaleFactor = 0.1f;
    Vec3 MergeEffectParticlesoffset{0.f};
    std::vector<std::string> pawnEffectPrefab{"PawnEffect"};  // by skin colour
    std::string mergeEffectPrefab = "MergeEffect";

    // [Looks] index 0 of the by-level lists is the king.
    std::vector<PawnLook> CharacterPawnsObjects, GameCharacterPawnsObjects;
    std::vector<DifferentObjectBasedOnLevel> CharacterPawnsObjectsVersions, GameCharacterPawnsObjectsVersions;
    std::vector<int> selectedGameCharacter;
    std::vector<Vec3> CharacterPawnsoffsetsStart, CharacterPawnsoffsetsGridScale;  // by model tier

    // [Prices]
    std::vector<PawnValueUpgradeClass> pawnUpgradeSettings, GridUpgradeSettings;
    std::vector<int> CharacterDaimondPointsG1;  // coins for a knocked-out piece, by level

    // [Drag state]
    Ref<GameObject> getTarget;
    bool isMouseDragging = false;
    Vec3 StartPosition{0.f};
    float positionOfScreen = 0;         // screen depth of the dragged pawn when picked
    Vec3 offsetValue{0.f};              // from the finger's point on the drag plane to the pawn
    std::vector<int> pawnPosindicator;  // candidate cells
    Vec3 closePoint = kNoCell;
    int closeCell = -1;

    float MovementSpeed = 1;
    std::vector<Ref<GameObject>> RemovedObjectList;
    bool shopShown = false;  // presses go to the shop, not the board
    // Calls out: a medium haptic pulse, and the home tutorial's steps.
    std::function<void()> mediumHaptic, onPawnBought, onPawnsMerged;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // [Home] Marks the home as shown, loads the saved board, builds it and reports it.
    void ShowHome();
    void CreateGrid(int CreateGridIndex);
    void clearAllForFirstLEvel();
    void SelectModels(int index);
    void UpdateModelAfterSelectedFromTheShop() { CreateGrid(0); }
    void UpdatePlayrObjectsColor();

    // [Buying] The two buttons.
    BuyResult BuyPawn();
    BuyResult BuyGrid();
    // Adds a level-1 pawn on the free cell; false when there is none.
    bool AddNewPawnObject();
    void UpdatePawnValue2();
    void AddGridNode();
    void UpdateGridValue2();
    int NewPawnValue() const;
    int NewGridValue() const;
    int GiveMeIncrementPricePawn(int currentLevel) const;
    int GiveMeIncrementPriceGrid(int currentLevel) const;
    int avaialabilityForGrid(int currentLevel) const;
    int availableGidLevel(int currentLevel) const;
    CellButton cellButton() const;
    std::string lockedCellText() const;  // "LV. " and the level of the next cell
    // The first unlocked free cell, kNoCell if none; FreeCell gives its index or -1.
    Vec3 GiveEmptySlot() const;
    int FreeCell() const;

    // [Drag and merge]
    void UpgradeObject(int skill1, int skill2, int partnerCell);

    // [Look-ups]
    int GiveMeModelIndexes(int level) const;
    int GiveMEMyModelIndeex(int level) const;
    int giveMeKillCoin(int level) const;
    int topLevel() const { return int(CharacterPawnsObjects.size()) - 1; }
    int currentLevel() const;
    // Cell of each saved pawn with its level, in board order.
    struct BoardCell {
        int cell;
        int level;
    };
    std::vector<BoardCell> Board() const;

    // [For the level] Pieces that grow, shrink or leave during a level; out-of-range
    // indices are ignored.
    void ChangePlayerObject(int index, int skill, Vec3 position, Quat rotation);
    void ChangePlayerObjectScale(int index, int isking);
    void RemoveBoardPiece(int index);
    // The reward pawn: a level-1 pawn in place of the first pawn lost, at its formation
    // spot on the island being played, with its walk; nothing when none was lost.
    void AddExtraPAwnResponse();

  private:
    GameObject* BuildPawn(int level, Vec3 position, Quat rotation);
    Vec3 PawnSpot(int cell, int level) const;
    void Pick(PointerInput& input, Camera& cam);
    void Follow(PointerInput& input, Camera& cam);
    void Release();
    void EndDrag();
    void ReturnDragged();
    void SetHighlights(int cell);
    int DraggedRecord() const;
    void Spawn(const std::string& prefab, Vec3 at, Quat rotation);
    void Refuse(const char* what, const char* why);
    const std::string& SkinEffect() const;

    int dragRecord_ = -1;  // record of the dragged pawn
};

}  // namespace pf
