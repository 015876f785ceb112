// Index: [SECTION] Lifecycle and building, [SECTION] Buying, [SECTION] Dragging and merging,
// [SECTION] Look-ups, [SECTION] Pieces during a level.

#include "home/GridManager.h"

#include "engine/physics/Collider.h"
#include "levels/PawnBridgeMovement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "economy/DataHandler.h"
#include "economy/SaturatingSum.h"
#include "economy/SaveKeys.h"
#include "economy/ScoreManager.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "home/CharecterPropertyMarge.h"
#include "home/HomePrefabs.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "match/MatchEvents.h"
#include "pieces/PieceTables.h"
#include "shop/ShopNew.h"

namespace pf {

namespace {

constexpr float kPickDistance = 50;
constexpr float kDragHeight = 0.5f;

// Where the pointer's ray meets the height a dragged pawn is carried at. The board is seen
// at a slant, so following the finger at a fixed screen depth would leave the pawn short of
// or past the cell under it; on this plane the pawn stays under the finger.
Vec3 OnDragPlane(const Camera& cam, Vec2 screen) {
    const Ray ray = cam.ScreenPointToRay(screen);
    // A ray almost level with the plane would divide by nearly zero and throw the pawn far away,
    // so the ray's origin is used.
    if (std::fabs(ray.direction.y) < 1e-4f) return ray.origin;
    // Solves origin.y + t * direction.y = kDragHeight. From a height of 10 with direction.y at
    // -0.8, t is (0.5 - 10) / -0.8 = 11.875.
    const float t = (kDragHeight - ray.origin.y) / ray.direction.y;
    // A negative t means the plane lies behind the camera; it is held at the ray's origin.
    return ray.GetPoint(std::max(t, 0.f));
}

template <class T>
const T& Row(const std::vector<T>& table, int index) {
    return PieceTables::At(table, index);
}

}  // namespace

// [SECTION] Lifecycle and building ----------------------------------------------------

void GridManager::Awake() {
    // The first manager to wake stays the instance; a later one leaves the pointer alone.
    if (!instance) instance = this;
}

void GridManager::Start() {
    ShowHome();
}

void GridManager::OnDestroy() {
    // Clears the pointer only when it is this object's own, so destroying a second manager does
    // not unhook the first.
    if (instance == this) instance = nullptr;
}

// Needs the DataHandler; without it nothing changes, not even isHome. The board objects are built
// inside SelectModels, which ends in CreateGrid.
void GridManager::ShowHome() {
    DataHandler* data = DataHandler::Instance;
    if (!data) return;
    Globals.isHome = true;
    if (ScoreManager* s = ScoreManager::Instance) s->CapLevel();
    // The board is read before it is first built.
    data->LoadPawnsData();
    // The saved page and number stand for one model of the shop's flat list.
    SelectModels(ShopNew::SavedModelIndex());
    // Made an array explicitly, so an empty board is reported as [] and not as null.
    nlohmann::json board = nlohmann::json::array();
    for (const BoardCell& b : Board()) board.push_back({{"cell", b.cell}, {"level", b.level}});
    MatchEvents::Emit("home", {{"balance", DataHandler::DiamondValue()},
                               {"level", currentLevel()},
                               {"cells", data->UnlockGridCount()},
                               {"board", board}});
}

// Removes everything under the grid parent and empties both object lists. The records in
// DataHandler are untouched, which is what lets CreateGrid rebuild from them.
void GridManager::clearAllForFirstLEvel() {
    // Comes first, while GridObject still names the cells whose highlights must go off and before
    // the dragged pawn is destroyed.
    EndDrag();
    if (GameObject* parent = GridParent.Get())
        for (Transform* child : std::vector<Transform*>(parent->transform().children())) {
            // Hidden at once, so the old piece does not show beside its replacement, whenever
            // Destroy takes effect.
            child->gameObject().SetActive(false);
            scene().Destroy(&child->gameObject());
        }
    PlayerObject.clear();
    GridObject.clear();
}

// Takes x and z from the cell, drops its height and adds the offset of the level's tier. A cell at
// (2, 1.5, 4) with an offset of (0, 0.2, 0) gives (2, 0.2, 4).
Vec3 GridManager::PawnSpot(int cell, int level) const {
    const DataHandler* data = DataHandler::Instance;
    const Vec3 at = data ? Row(data->mainGrid.AvailableGrids, cell) : Vec3(0.f);
    return Vec3(at.x, 0, at.z) + Row(CharacterPawnsoffsetsStart, GiveMeModelIndexes(level));
}

// The look is picked by level, but the scale is picked by the tier that level maps to, so levels
// of one tier share a scale row.
GameObject* GridManager::BuildPawn(int level, Vec3 position, Quat rotation) {
    const PawnLook look = Row(CharacterPawnsObjects, level);
    GameObject* g = BuildBoardPawn(scene(), look.tier, level, save::PlayerSkinColorIndex.Get(), look.model);
    // Parented before it is placed, so the position and rotation set below are those it has under
    // its final parent.
    if (GameObject* parent = GridParent.Get()) g->transform().SetParent(&parent->transform(), false);
    g->transform().SetPosition(position);
    g->transform().SetRotation(rotation);
    g->transform().localScale = Row(CharacterPawnsoffsetsGridScale, GiveMeModelIndexes(level));
    return g;
}

// Rebuilds the whole board from the records; the argument is ignored. PlayerObject gets one pawn
// per record in the same order and then the king, so PlayerObject[i] belongs to PawnGrids[i]. Pick
// relies on this to turn an object into a record.
void GridManager::CreateGrid(int /*CreateGridIndex*/) {
    DataHandler* data = DataHandler::Instance;
    GameObject* parent = GridParent.Get();
    if (!data || !parent) return;
    clearAllForFirstLEvel();
    const int unlocked = data->UnlockGridCount();
    // Cells open in table order: a count of 5 means entries 0 to 4. The count must not exceed the
    // table, which is indexed directly here; BuyGrid and AddGridNode stop at its size.
    for (int i = 0; i < unlocked; ++i) {
        GameObject* cell =
            scene().Instantiate(GridPrefab, data->mainGrid.AvailableGrids[size_t(i)] + Gridoffset,
                                QuatIdentity(), &parent->transform());
        GridObject.push_back(cell);
    }
    for (const GridPawns& p : data->PawnGrids) {
        // Records store a position, not a cell number, so the cell is looked up from it.
        const int cell = data->CellOf(p.ObjectPosition);
        PlayerObject.push_back(BuildPawn(p.CurrentSkill, PawnSpot(cell, p.CurrentSkill), QuatIdentity()));
    }
    // Row 0 of the looks is the king's, which is why bought pawns start at level 1.
    const PawnLook king = Row(CharacterPawnsObjects, 0);
    GameObject* k = BuildBoardPawn(scene(), king.tier, 0, save::PlayerSkinColorIndex.Get(), king.model);
    k->transform().SetParent(&parent->transform(), false);
    k->transform().SetPosition(kingPosition);
    k->transform().SetRotation(EulerDegrees(KingRotation));
    // The king's size follows ScaleFactor and not the tier table: a factor of 0.1 gives 0.5 + 5 *
    // 0.1 = 1.
    k->transform().localScale = Vec3(0.5f + 5 * ScaleFactor);
    PlayerObject.push_back(k);
    // Building the level's island chain from here comes with the level flow.
}

void GridManager::SelectModels(int index) {
    // The first tier decides how many models there are. The count is at least 1, so the clamp
    // below has a valid range even with empty tables: with 6 models an index of 9 becomes 5, with
    // none it becomes 0.
    const int models = CharacterPawnsObjectsVersions.empty()
                           ? 1
                           : int(std::max<size_t>(CharacterPawnsObjectsVersions[0].objects.size(), 1));
    index = std::clamp(index, 0, models - 1);
    if (save::selectedModelIndex.Get() != index) save::selectedModelIndex.Set(index);
    std::fill(selectedGameCharacter.begin(), selectedGameCharacter.end(), index);
    // Goes from level to tier to that tier's model: if level 7 maps to tier 2, index 3 takes
    // versions[2].objects[3]. A level whose tier is missing, or has too few models, keeps the look
    // it had.
    auto pick = [&](const std::vector<DifferentObjectBasedOnLevel>& versions, std::vector<PawnLook>& looks) {
        for (size_t level = 0; level < looks.size(); ++level) {
            const int tier = GiveMeModelIndexes(int(level));
            if (tier < 0 || size_t(tier) >= versions.size()) continue;
            const auto& objects = versions[size_t(tier)].objects;
            if (size_t(index) < objects.size()) looks[level] = objects[size_t(index)];
        }
    };
    pick(CharacterPawnsObjectsVersions, CharacterPawnsObjects);
    pick(GameCharacterPawnsObjectsVersions, GameCharacterPawnsObjects);
    // Must follow both picks, because BuildPawn reads the looks they have just written.
    CreateGrid(0);
}

void GridManager::UpdatePlayrObjectsColor() {
    // The skin lives in each model; rebuilt models take the saved one.
    CreateGrid(0);
}

std::vector<GridManager::BoardCell> GridManager::Board() const {
    std::vector<BoardCell> out;
    if (const DataHandler* data = DataHandler::Instance)
        for (const GridPawns& p : data->PawnGrids)
            out.push_back({data->CellOf(p.ObjectPosition), p.CurrentSkill});
    return out;
}

// [SECTION] Buying --------------------------------------------------------------------

int GridManager::currentLevel() const {
    if (const ScoreManager* s = ScoreManager::Instance) return s->CurrentLevel();
    // Without a ScoreManager the saved level is used, held between 1 and MAX_LEVEL.
    return std::clamp(save::CurrentLevel.Get(), 1, ScoreManager::MAX_LEVEL);
}

int GridManager::NewPawnValue() const {
    // A stored price of zero or less counts as 1, so a purchase never comes out free or pays coins
    // back.
    return std::max(save::NewPawnValue.Get(), 1);
}
int GridManager::NewGridValue() const {
    return std::max(save::NewGridValue.Get(), 1);
}

// Finds the lowest-numbered unlocked cell that no record stands on, or -1 when the board is full
// or there is no data.
int GridManager::FreeCell() const {
    const DataHandler* data = DataHandler::Instance;
    if (!data) return -1;
    const int unlocked = data->UnlockGridCount();
    for (int c = 0; c < unlocked; ++c)
        if (data->PawnOnCell(c) < 0) return c;
    return -1;
}

Vec3 GridManager::GiveEmptySlot() const {
    const int cell = FreeCell();
    // The instance needs no check of its own: FreeCell returns -1 without one, so a valid cell
    // means it exists.
    return cell < 0 ? kNoCell : DataHandler::Instance->mainGrid.AvailableGrids[size_t(cell)];
}

void GridManager::Refuse(const char* what, const char* why) {
    MatchEvents::Emit("refused", {{"what", what}, {"why", why}});
}

const std::string& GridManager::SkinEffect() const {
    static const std::string none;
    if (pawnEffectPrefab.empty()) return none;
    return Row(pawnEffectPrefab, save::PlayerSkinColorIndex.Get());
}

// Effects hang under the grid parent, so the next clearAllForFirstLEvel removes them along with
// the board. An empty prefab name spawns nothing.
void GridManager::Spawn(const std::string& prefab, Vec3 at, Quat rotation) {
    if (!prefab.empty())
        scene().Instantiate(prefab, at, rotation, GridParent.Get() ? &GridParent->transform() : nullptr);
}

BuyResult GridManager::BuyPawn() {
    // The free cell is looked for before any coin is taken.
    const int cell = FreeCell();
    if (cell < 0) {
        Refuse("pawn", "full");
        return BuyResult::Full;
    }
    const int price = NewPawnValue();
    if (DataHandler::DiamondValue() < price) {
        Refuse("pawn", "coins");
        return BuyResult::NoCoins;
    }
    int balance = 0;
    {
        // The payment, the new record and the next price belong to one purchase and share one
        // batch. The braces end it before the callbacks and the event run.
        PlayerPrefs::Batch purchase;
        balance = DataHandler::AddDiamonds(-int64_t(price));
        // Searches for the free cell again. With the board unchanged since the check it finds the
        // same one, so the cell reported below is where the pawn went.
        AddNewPawnObject();
        UpdatePawnValue2();
    }
    if (mediumHaptic) mediumHaptic();
    if (onPawnBought) onPawnBought();
    MatchEvents::Emit("buy", {{"what", "pawn"}, {"price", price}, {"balance", balance}, {"cell", cell}});
    return BuyResult::Bought;
}

bool GridManager::AddNewPawnObject() {
    DataHandler* data = DataHandler::Instance;
    const int cell = FreeCell();
    if (!data || cell < 0) return false;
    GridPawns p;
    p.ObjectPosition = data->mainGrid.AvailableGrids[size_t(cell)];
    // Records are kept flat at height zero; PawnSpot adds the height offset when the pawn is
    // built.
    p.ObjectPosition.y = 0;
    p.CurrentSkill = 1;
    data->PawnGrids.push_back(p);
    data->SavePawnsData();
    CreateGrid(0);
    // Spawned after CreateGrid, which would otherwise clear the effect along with the old board.
    Spawn(SkinEffect(), p.ObjectPosition + Gridoffset, QuatIdentity());
    return true;
}

void GridManager::UpdatePawnValue2() {
    // The step for the current level is added to the price just paid: 100 with a step of 20 makes
    // the next pawn cost 120.
    save::NewPawnValue.Set(SaturatingSum(NewPawnValue(), GiveMeIncrementPricePawn(currentLevel())));
}

// Checks run from the most lasting obstacle to the least: no cells left in the table, then the
// level's allowance, then coins. The first that fails is the one reported, and nothing is charged
// before all three pass.
BuyResult GridManager::BuyGrid() {
    DataHandler* data = DataHandler::Instance;
    if (!data) return BuyResult::Full;
    const int count = data->UnlockGridCount();
    if (count >= int(data->mainGrid.AvailableGrids.size())) {
        Refuse("cell", "full");
        return BuyResult::Full;
    }
    if (count >= avaialabilityForGrid(currentLevel())) {
        Refuse("cell", "level");
        return BuyResult::Level;
    }
    const int price = NewGridValue();
    if (DataHandler::DiamondValue() < price) {
        Refuse("cell", "coins");
        return BuyResult::NoCoins;
    }
    int balance = 0;
    {
        PlayerPrefs::Batch purchase;
        balance = DataHandler::AddDiamonds(-int64_t(price));
        AddGridNode();
        UpdateGridValue2();
    }
    if (mediumHaptic) mediumHaptic();
    // The old count is also the new cell's index: with 4 cells open (0 to 3), the one bought is
    // cell 4.
    MatchEvents::Emit("buy", {{"what", "cell"}, {"price", price}, {"balance", balance}, {"cell", count}});
    return BuyResult::Bought;
}

// With every cell already open the count stays as it is and the board is only rebuilt.
void GridManager::AddGridNode() {
    DataHandler* data = DataHandler::Instance;
    if (!data) return;
    const int count = data->UnlockGridCount();
    if (count < int(data->mainGrid.AvailableGrids.size())) data->SetUnlockGridCount(count + 1);
    CreateGrid(0);
}

void GridManager::UpdateGridValue2() {
    save::NewGridValue.Set(SaturatingSum(NewGridValue(), GiveMeIncrementPriceGrid(currentLevel())));
}

namespace {
// Returns the first row whose LevelIndex is at or above the level, so rows must be in rising
// order. With rows 5 (step 10) and 10 (step 25), level 5 gives 10 and level 7 gives 25. Past the
// last row the step is 0 and the price stops rising.
int Step(const std::vector<PawnValueUpgradeClass>& rows, int level) {
    for (const PawnValueUpgradeClass& r : rows)
        if (r.LevelIndex >= level) return r.IncreamentPrice;
    return 0;
}
}  // namespace

int GridManager::GiveMeIncrementPricePawn(int level) const {
    return Step(pawnUpgradeSettings, level);
}
int GridManager::GiveMeIncrementPriceGrid(int level) const {
    return Step(GridUpgradeSettings, level);
}

// The last row at or below the level wins, so rows must be in rising order. With rows of level 1
// (4 cells), 5 (6 cells) and 10 (8 cells), level 7 allows 6; below the first row none are allowed.
int GridManager::avaialabilityForGrid(int level) const {
    int allowed = 0;
    if (const DataHandler* data = DataHandler::Instance)
        for (const MinLevelForGrid& r : data->mainGrid.AvailableGridbasedonlevel)
            if (r.levelIndex <= level) allowed = r.availableMaxGrid;
    return allowed;
}

// Gives the level of the row after the last one reached. With rows at levels 1, 5 and 10, level 7
// gives 10, and level 12 gives 10 again as there is no later row. Before the first row it returns
// 0.
int GridManager::availableGidLevel(int level) const {
    const DataHandler* data = DataHandler::Instance;
    if (!data) return 0;
    const auto& rows = data->mainGrid.AvailableGridbasedonlevel;
    int reached = -1;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].levelIndex <= level) reached = int(i);
    if (reached < 0) return 0;
    return rows[std::min(size_t(reached) + 1, rows.size() - 1)].levelIndex;
}

// Follows BuyGrid's first two checks in the same order but leaves coins out, so Buy may still be
// answered with NoCoins.
CellButton GridManager::cellButton() const {
    const DataHandler* data = DataHandler::Instance;
    if (!data) return CellButton::Full;
    const int count = data->UnlockGridCount();
    if (count >= int(data->mainGrid.AvailableGrids.size())) return CellButton::Full;
    if (count < avaialabilityForGrid(currentLevel())) return CellButton::Buy;
    return CellButton::Locked;
}

std::string GridManager::lockedCellText() const {
    return "LV. " + std::to_string(availableGidLevel(currentLevel()));
}

// [SECTION] Dragging and merging ------------------------------------------------------

void GridManager::Update() {
    PointerInput* input = scene().GetSystem<PointerInput>();
    Camera* cam = Camera::main();
    if (!input || !cam) return;
    const GameManager* gm = GameManager::instance;
    const bool boardShown =
        Globals.isHome && !shopShown && (!gm || gm->CurrentGamestatus == GameStatus::Start);
    if (input->GetMouseButtonDown(0) && !isMouseDragging && boardShown &&
        input->pressTarget() != PressTarget::Ui)
        Pick(*input, *cam);
    // A pawn picked just above goes on in the same frame, so it follows the pointer from the press
    // onward.
    if (!isMouseDragging) return;
    // The pawn may have been destroyed, or the board hidden by the shop or a match, in the middle
    // of a drag. The drag is then dropped without touching the records.
    if (!getTarget || !boardShown) {
        ReturnDragged();
        EndDrag();
        return;
    }
    // Runs before the release is handled, so closeCell matches the pointer's last position.
    Follow(*input, *cam);
    if (!input->GetMouseButton(0)) Release();
}

// Checks the index against the records as they are now, since they may have shrunk since the pick;
// -1 means there is no usable record.
int GridManager::DraggedRecord() const {
    const DataHandler* data = DataHandler::Instance;
    return data && dragRecord_ >= 0 && size_t(dragRecord_) < data->PawnGrids.size() ? dragRecord_ : -1;
}

void GridManager::Pick(PointerInput& input, Camera& cam) {
    DataHandler* data = DataHandler::Instance;
    PhysicsWorld* world = scene().GetSystem<PhysicsWorld>();
    if (!data || !world) return;
    const Vec2 at = input.pointerPosition();
    const Ray ray = cam.ScreenPointToRay(at);
    RaycastHit hit;
    if (!world->Raycast(ray.origin, ray.direction, hit, kPickDistance, kDefaultRaycastLayers, true)) return;
    // The collider hit may sit on a child, so the rigidbody's object is preferred; it is compared
    // with the pawns' root objects below.
    GameObject* g = hit.rigidbody ? &hit.rigidbody->gameObject() : hit.gameObject();
    if (!g || !g->CompareTag("Player2")) return;
    // Only the board's own pawns; the king (last) never moves.
    const size_t pawns = std::min(data->PawnGrids.size(), PlayerObject.empty() ? 0 : PlayerObject.size() - 1);
    int record = -1;
    for (size_t i = 0; i < pawns; ++i)
        if (PlayerObject[i] == g) record = int(i);
    if (record < 0) return;

    dragRecord_ = record;
    getTarget = g;
    isMouseDragging = true;
    StartPosition = g->transform().position();
    positionOfScreen = cam.WorldToScreenPoint(StartPosition).z;
    // Remembers how far the pawn is from the point under the finger, so it does not jump when
    // grabbed. Picked at x 1.8 while standing at 2.0, it keeps 0.2 and stands at 3.2 when the
    // finger reaches 3.0.
    offsetValue = Flat(StartPosition - OnDragPlane(cam, at));
    // Free cells, the pawn's own and those of equal pawns.
    const int level = data->PawnGrids[size_t(record)].CurrentSkill;
    // Worked out once per drag. The pawn's own cell gets in through the equal-level test, so
    // putting it back where it was is among the choices.
    pawnPosindicator.clear();
    for (int c = 0; c < int(GridObject.size()); ++c) {
        const int holder = data->PawnOnCell(c);
        if (holder < 0 || data->PawnGrids[size_t(holder)].CurrentSkill == level)
            pawnPosindicator.push_back(c);
    }
    closeCell = -1;
    closePoint = kNoCell;
}

void GridManager::Follow(PointerInput& input, Camera& cam) {
    // Used unchecked: Update has already made sure the pawn still exists before calling this.
    GameObject* g = getTarget.Get();
    Vec3 p = OnDragPlane(cam, input.pointerPosition()) + offsetValue;
    p.y = kDragHeight;
    g->transform().SetPosition(p);
    closeCell = -1;
    closePoint = kNoCell;
    // Finds the nearest allowed cell by squared distance, which orders cells as the true distance
    // does. There is no upper limit, so a pawn held far off the board still targets its closest
    // allowed cell. On a tie the lower cell stays.
    float best = 0;
    for (int c : pawnPosindicator) {
        const GameObject* cell = GridObject[size_t(c)].Get();
        if (!cell) continue;
        const Vec3 d = cell->transform().position() - p;
        const float d2 = glm::dot(d, d);
        if (closeCell < 0 || d2 < best) {
            best = d2;
            closeCell = c;
            closePoint = cell->transform().position();
        }
    }
    SetHighlights(closeCell);
}

// Lights the target cell and turns the others off in one pass; -1 matches no cell and so turns
// them all off.
void GridManager::SetHighlights(int target) {
    for (size_t c = 0; c < GridObject.size(); ++c)
        if (GameObject* cell = GridObject[c].Get())
            if (Transform* h = cell->transform().GetChild(kCellHighlightSlot))
                h->gameObject().SetActive(int(c) == target);
}

void GridManager::ReturnDragged() {
    if (GameObject* g = getTarget.Get()) g->transform().SetPosition(StartPosition);
}

// Forgets the drag but does not move the pawn. ReturnDragged has to be called before this, because
// it needs getTarget. Also works when nothing is being dragged.
void GridManager::EndDrag() {
    SetHighlights(-1);
    isMouseDragging = false;
    getTarget.Reset();
    dragRecord_ = -1;
    pawnPosindicator.clear();
}

void GridManager::Release() {
    DataHandler* data = DataHandler::Instance;
    const int record = DraggedRecord();
    // Copied because it is needed for the whole drop, whatever the calls below do to the drag's
    // state.
    const int target = closeCell;
    if (!data || record < 0) {
        ReturnDragged();
        EndDrag();
        return;
    }
    GridPawns& mine = data->PawnGrids[size_t(record)];
    const int from = data->CellOf(mine.ObjectPosition);
    const int partner = data->PawnOnCell(target);
    // Without a target, or on its own cell, the pawn goes back. This is tested before partner is
    // looked at, since on its own cell the partner found would be the pawn itself.
    if (target < 0 || target == from) {
        ReturnDragged();
    } else if (partner < 0) {
        // A plain move changes the record in place, so both lists keep their order and the board
        // needs no rebuild.
        mine.ObjectPosition = data->mainGrid.AvailableGrids[size_t(target)];
        mine.ObjectPosition.y = 0;
        if (GameObject* g = getTarget.Get()) g->transform().SetPosition(PawnSpot(target, mine.CurrentSkill));
        data->SavePawnsData();
        MatchEvents::Emit("move", {{"from", from}, {"to", target}});
    } else {
        // This call may erase records, after which the reference mine is no longer valid; the
        // levels are therefore passed by value and mine is not used again.
        UpgradeObject(mine.CurrentSkill, data->PawnGrids[size_t(partner)].CurrentSkill, target);
        if (mediumHaptic) mediumHaptic();
    }
    EndDrag();
}

void GridManager::UpgradeObject(int skill1, int skill2, int partnerCell) {
    DataHandler* data = DataHandler::Instance;
    if (!data) return;
    const int dragged = DraggedRecord();
    const int partner = data->PawnOnCell(partnerCell);
    // Merges only two different records of equal level with a level above them to become. With 12
    // looks (0 to 11), two pawns of level 10 make an 11, while two of level 11 are refused and the
    // dragged one goes back.
    if (skill1 != skill2 || skill1 + 1 >= int(CharacterPawnsObjects.size()) || dragged < 0 || partner < 0 ||
        partner == dragged) {
        ReturnDragged();
        data->SavePawnsData();
        return;
    }
    // Read before the erasing below, which makes the dragged index meaningless.
    const int from = data->CellOf(data->PawnGrids[size_t(dragged)].ObjectPosition);
    // Exactly the two records go; the new pawn takes the partner's cell.
    data->PawnGrids.erase(data->PawnGrids.begin() + std::max(dragged, partner));
    // The higher index went first, so the lower one still points at its record. For records 2 and
    // 5, erasing 2 first would have moved 5 down to 4.
    data->PawnGrids.erase(data->PawnGrids.begin() + std::min(dragged, partner));
    GridPawns merged;
    merged.ObjectPosition = data->mainGrid.AvailableGrids[size_t(partnerCell)];
    merged.ObjectPosition.y = 0;
    merged.CurrentSkill = skill1 + 1;
    data->PawnGrids.push_back(merged);
    data->SavePawnsData();
    // Erasing and appending have shifted the records, so the objects are rebuilt to line up with
    // them again. This also ends the drag.
    CreateGrid(0);
    // After the rebuild for the same reason as in AddNewPawnObject: the effect hangs under the
    // parent that CreateGrid clears.
    Spawn(mergeEffectPrefab, merged.ObjectPosition + Gridoffset + MergeEffectParticlesoffset, QuatIdentity());
    if (onPawnsMerged) onPawnsMerged();
    MatchEvents::Emit("merge", {{"from", from}, {"to", partnerCell}, {"level", merged.CurrentSkill}});
}

// [SECTION] Look-ups ------------------------------------------------------------------

int GridManager::GiveMeModelIndexes(int level) const {
    return PieceTables::Get().GiveMeModelIndexes(level);
}

int GridManager::GiveMEMyModelIndeex(int level) const {
    // An empty table gives 0 without a look-up, as in giveMeKillCoin.
    return selectedGameCharacter.empty() ? 0 : Row(selectedGameCharacter, level);
}

int GridManager::giveMeKillCoin(int level) const {
    return CharacterDaimondPointsG1.empty() ? 0 : Row(CharacterDaimondPointsG1, level);
}

// [SECTION] Pieces during a level -----------------------------------------------------

void GridManager::ChangePlayerObject(int index, int skill, Vec3 position, Quat rotation) {
    if (index < 0 || size_t(index) >= PlayerObject.size() || !PlayerObject[size_t(index)]) return;
    skill = std::clamp(skill, 0, topLevel());
    GameObject* old = PlayerObject[size_t(index)].Get();
    GameObject* fresh = BuildPawn(skill, position, rotation);
    if (auto* m = fresh->GetComponent<CharecterPropertyMarge>()) m->CurrentSkill = skill;
    PlayerObject[size_t(index)] = fresh;
    // Both objects end up inactive; whoever asked for the change has to switch the new one on. The
    // old one is hidden, not destroyed.
    fresh->SetActive(false);
    old->SetActive(false);
}

void GridManager::ChangePlayerObjectScale(int index, int isking) {
    if (index < 0 || size_t(index) >= PlayerObject.size()) return;
    GameObject* g = PlayerObject[size_t(index)].Get();
    if (!g) return;
    const PieceTables& t = PieceTables::Get();
    // Added to the present scale, so repeated calls add up: a factor of 0.1 with an extra of 2
    // adds 0.2 each time. Any isking value other than 1 uses the queen's extra.
    g->transform().localScale +=
        t.ScaleFactorAfterLastModelReached * float(isking == 1 ? t.extraScaleForKing : t.extraScaleForQueenA);
}

// Hides the piece and queues it for AddExtraPAwnResponse, which needs its position and rotation.
// Erasing the slot moves later pieces down by one, so indices held elsewhere go stale.
void GridManager::RemoveBoardPiece(int index) {
    if (index < 0 || size_t(index) >= PlayerObject.size()) return;
    if (GameObject* g = PlayerObject[size_t(index)].Get()) {
        g->SetActive(false);
        RemovedObjectList.push_back(g);
    }
    PlayerObject.erase(PlayerObject.begin() + index);
}

// Brings back the piece lost first as a new level 1 pawn. The queue entry is used up even when its
// object no longer exists, and then no pawn is added.
void GridManager::AddExtraPAwnResponse() {
    if (RemovedObjectList.empty()) return;
    GameObject* lost = RemovedObjectList.front().Get();
    RemovedObjectList.erase(RemovedObjectList.begin());
    if (!lost) return;
    GameObject* pawn = BuildPawn(1, lost->transform().position(), lost->transform().rotation());
    if (auto* m = pawn->GetComponent<CharecterPropertyMarge>()) m->CurrentSkill = 1;
    // Goes in at the front, so every other piece's index rises by one.
    PlayerObject.insert(PlayerObject.begin(), pawn);
    PawnBridgeMovement::HandOver(*lost, *pawn);
    if (auto* w = pawn->GetComponent<PawnBridgeMovement>()) {
        // Three waypoints per round: round 0 gives index 3 and round 2 gives index 9. The pawn is
        // placed on the waypoint just before it, 2 or 8; if the path is too short, it stays where
        // the lost piece was.
        w->currentMovementIndex = 3 * Globals.currentRoundIndex + 3;
        const int spot = w->currentMovementIndex - 1;
        if (spot >= 0 && size_t(spot) < w->movePos.size()) pawn->transform().SetPosition(w->movePos[size_t(spot)]);
    }
    // As triggers the colliders report overlaps without pushing other bodies.
    for (Collider* c : pawn->GetComponentsInChildren<Collider>(true)) c->isTrigger = true;
    // Left inactive, as in ChangePlayerObject, for the caller to switch on.
    pawn->SetActive(false);
}

}  // namespace pf
