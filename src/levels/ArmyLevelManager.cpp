/*
 * Builds the level as bridges and islands laid end to end along +z, then walks the player's pieces
 * across them. A builder moves a cursor along z and appends to parallel per-island lists, which
 * the later steps read by island number k. On a normal level, play hands the board pieces their
 * waypoints and starts a march, which raises a bridge, sets the walkers going, saves the island's
 * keys, raises its barriers and only then steps BridgeCurrentIndex. The chain must be built before
 * the march, and since the builders append without emptying the lists, an instance is meant to
 * build once.
 */
#include "levels/ArmyLevelManager.h"

#include <algorithm>

#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "home/GridManager.h"
#include "levels/ArenaBuilder.h"
#include "levels/ArenaTables.h"
#include "levels/CameraMovementBridge.h"
#include "levels/LevelRounds.h"
#include "levels/LevelTables.h"
#include "levels/MapDetailsSelector.h"
#include "levels/PawnBridgeMovement.h"
#include "levels/WaterCollider.h"
#include "match/Globals.h"
#include "match/MatchEvents.h"
#include "match/RoundTrophyAnimation.h"

namespace pf {

// The first instance to wake keeps the slot. The build cursor is copied from the tables here, so a
// builder that runs before Awake would start from the member's zero default.
void ArmyLevelManager::Awake() {
    if (!Instance) Instance = this;
    levelStartPosition = LevelTables::Get().levelStartPosition;
}

void ArmyLevelManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// Random::Range excludes its upper bound for ints, so with n = 12 an index past the end draws from
// 7 to 10 and the last table, 11, is not drawn. Two calls with the same large index can return
// different tables, which is why the builders keep the result in CurrentLevelDataManual instead of
// asking again.
const LevelGeneratorDataManual& ArmyLevelManager::ChooseTable(int index) {
    const LevelTables& t = LevelTables::Get();
    const auto& group = save::PopupType.Get() == 1 ? t.ManualLevelsGroupG1 : t.ManualLevelsGroup;
    const int n = int(group.size());
    // The loader keeps at least five tables in a group, so the range starts at 0 or above.
    if (index < 0 || index >= n) index = Random::Range(n - 5, n - 1);
    return group.at(size_t(index));
}

// Loops over a copy of the child list, so destroying a child cannot disturb the iteration. Only
// the scene objects go; the per-island lists keep their entries.
void ArmyLevelManager::ClearLevelParent() {
    if (!LevelParent) LevelParent = scene().Create("LevelParent");
    for (Transform* c : std::vector<Transform*>(LevelParent->transform().children()))
        scene().Destroy(&c->gameObject());
}

void ArmyLevelManager::SetUp(int level) {
    if (MapStartObject) {
        MapStartObject->SetActive(true);
        MapStartObject->transform().SetPosition(MapStartPosition);
    }
    SetUpCompleteLevel(level);
}

// Pushes to all five lists together so that one k addresses the same island in each. islands() is
// the length of LevelMapObject, and the bounds checks made against it hold for the other four only
// while they grow in step.
void ArmyLevelManager::AppendIsland(MapDetailsSelector* island, int item, int size, int layout, int barrier) {
    island->barrierMoveUpTime = barrierMoveUpTime;
    LevelMapObject.push_back(island);
    LevelMapItemIndex.push_back(item);
    LevelMapSizeIndex.push_back(size);
    LevelPositionIndexAI.push_back(layout);
    LevelMapBarrierIndex.push_back(barrier);
}

namespace {
// A fixed barrier is looked up by the island's position in the chain, even when the map item
// itself was drawn at random, so levelmapFixedbarrier needs an entry for every position; at()
// throws if one is missing.
int DrawBarrier(const LevelGeneratorDataManual& d, size_t i) {
    if (d.isFixedBarrierIndex) return d.levelmapFixedbarrier.at(i);
    return d.levelmapbarrier.at(size_t(Random::Range(0, int(d.levelmapbarrier.size()))));
}

// One water volume under the whole chain: whatever falls off any island lands in it.
GameObject* BuildWater(Scene& scene, Transform& parent, float fromZ, float toZ) {
    GameObject* w = scene.Create("Water", &parent);
    w->tag = "Water";
    auto* box = w->AddComponent<BoxCollider>();
    box->isTrigger = true;
    // The extra 80 leaves 40 beyond each end: a chain from z = 0 to 30 gets a box 110 long centred
    // on 15, reaching from -40 to 70. The box is 2 high and centred 1 below waterLevel, which puts
    // its top face on the water surface.
    const float length = toZ - fromZ + 80;
    box->size = {80, 2, length};
    box->center = {0, ArenaTables::Get().waterLevel - 1, (fromZ + toZ) * 0.5f};
    w->AddComponent<WaterCollider>();
    return w;
}
}  // namespace

// Each pass lays one bridge and one island and moves the cursor p over both. With p at z = 10, a
// bridge of length 6 and an island of length 8, the bridge waypoints fall at 10 and 16, the
// island's centre at 20, and the next bridge starts at 24. Each pass must push exactly three
// waypoints, because FormationCentre and SetUpPosition find the formation point by counting in
// threes.
void ArmyLevelManager::SetUpCompleteLevel(int currentindex) {
    const LevelTables& lt = LevelTables::Get();
    const LevelGeneratorDataManual& d = ChooseTable(currentindex);
    CurrentLevelDataManual = &d;
    ClearLevelParent();
    Transform& parent = LevelParent->transform();
    Vec3 p = levelStartPosition;
    for (size_t i = 0; i < d.levelmap.size(); ++i) {
        GameObject* bridge = scene().Create("Bridge" + std::to_string(i), &parent);
        bridge->transform().SetPosition(p + Vec3(0, lt.bridgeYStartPosition, 0));
        bridge->transform().localScale = lt.bridgeScale;
        // Stays hidden until RaiseBridge shows it for its own march.
        bridge->SetActive(false);
        BridgeLevelObject.push_back(bridge);
        playerpositionVectors.push_back(p + Vec3(0, 1, 0));
        p += Vec3(0, 0, lt.bridgeScale.z);
        playerpositionVectors.push_back(p + Vec3(0, 1, 0));

        // A random level still has levelmap.size() islands, but each one is drawn from the whole
        // list, so the same entry can turn up more than once and another not at all.
        const ClassForMapItem& entry =
            d.isRandom ? d.levelmap[size_t(Random::Range(0, int(d.levelmap.size())))] : d.levelmap[i];
        const int m = entry.LevelMapIndex;
        const ClassForMapSize& sizeEntry =
            entry.isRandom
                ? entry.LevelMapsSizePos[size_t(Random::Range(0, int(entry.LevelMapsSizePos.size())))]
                : entry.LevelMapsSizePos[0];
        const int s = sizeEntry.MapSizeIndex;
        const float length = lt.levelSizePosition.at(size_t(m)).levelMapsSizes.at(size_t(s));
        // Half the length before placing the island and half after, since islands are placed by
        // their centre while the cursor runs from edge to edge.
        p += Vec3(0, 0, length / 2);
        Vec3 king{0.f};
        // The two offsets add up: item 2 in size 1 gets the rectangle offset plus the offset for
        // size 1. They shift only the formation point, so MapPositions keeps the plain centre.
        if (m == 2) king += lt.kingSpawnPositionsOffsetForRectangle;
        if (s >= 0 && s <= 3) king += lt.kingSpawnPositionsOffsetForMapSize.at(size_t(s));
        MapPositions.push_back(p);
        playerpositionVectors.push_back(p + king);
        // The new island shows the size saved here.
        save::LastSelectedMapSize.Set(s);
        MapDetailsSelector* island = MapDetailsSelector::Create(scene(), m, p, &parent);
        CameraPositions.push_back(lt.cameraPositionoffset + p);
        AppendIsland(island, m, s, sizeEntry.LevelMapPositions.at(0), DrawBarrier(d, i));
        p += Vec3(0, 0, length / 2);
    }
    levelStartPosition = p;
    // Starts at the home island rather than at the first bridge, so the water also lies under the
    // place the walk sets out from.
    water_ = BuildWater(scene(), parent, MapStartPosition.z, p.z);
    EmitLevel();
}

// Builds one island from the table's first entry and pushes no bridge and no waypoints.
// RaiseBridge therefore finds nothing to raise here, and FormationCentre falls back to
// MapPositions.
void ArmyLevelManager::SetUpFirstLevel(int currentindex) {
    const LevelTables& lt = LevelTables::Get();
    const LevelGeneratorDataManual& d = ChooseTable(currentindex);
    CurrentLevelDataManual = &d;
    ClearLevelParent();
    const ClassForMapItem& entry = d.levelmap.at(0);
    const ClassForMapSize& sizeEntry = entry.LevelMapsSizePos.at(0);
    save::LastSelectedMapSize.Set(sizeEntry.MapSizeIndex);
    MapDetailsSelector* island =
        MapDetailsSelector::Create(scene(), entry.LevelMapIndex, lt.level1Center, &LevelParent->transform());
    CameraPositions.push_back(lt.cameraPositionoffset + levelStartPosition);
    MapPositions.push_back(lt.level1Center);
    AppendIsland(island, entry.LevelMapIndex, sizeEntry.MapSizeIndex, sizeEntry.LevelMapPositions.at(0),
                 DrawBarrier(d, 0));
    // Equal ends leave just the margin, a box 80 long centred on the island.
    water_ = BuildWater(scene(), LevelParent->transform(), lt.level1Center.z, lt.level1Center.z);
    EmitLevel();
}

// Reads the finished lists, so the builders call it last.
void ArmyLevelManager::EmitLevel() const {
    nlohmann::json map = nlohmann::json::array();
    for (int k = 0; k < islands(); ++k)
        map.push_back({{"item", LevelMapItemIndex[size_t(k)]}, {"size", LevelMapSizeIndex[size_t(k)]}});
    MatchEvents::Emit(
        "level",
        {{"n", Globals.CurrentLevel},
         {"islands", islands()},
         {"rounds_to_win", LevelRounds::Target(LevelTables::Get().RoundDetailsG4, Globals.CurrentLevel)},
         {"map", map}});
}

void ArmyLevelManager::SetUpDirectRound(int mapSize) {
    const LevelTables& lt = LevelTables::Get();
    ClearLevelParent();
    save::LastSelectedMapSize.Set(mapSize);
    // The plain island of the direct entry: no size variants and no barriers, so its
    // rounds play as they always have.
    ArenaParts arena = BuildArena(scene(), lt.level1Center, mapSize, &LevelParent->transform());
    MapPositions.push_back(lt.level1Center);
    CameraPositions.push_back(lt.cameraPositionoffset + lt.level1Center);
    // An empty reference still counts as an island, so islands() becomes 1 and the checks on k
    // pass, while raising or lowering barriers finds no selector and does nothing.
    LevelMapObject.push_back({});
    LevelMapItemIndex.push_back(0);
    LevelMapSizeIndex.push_back(mapSize);
    LevelPositionIndexAI.push_back(save::LastSelectedSpawnPosition.Get());
    LevelMapBarrierIndex.push_back(0);
    water_ = arena.water;
}

// Rebuilds island k in place with the item and size it was first built with. The size key has to
// be written before Create, because the new island takes its size from there. StartMap then raises
// the barriers at once, as the round is already on this island.
void ArmyLevelManager::SwapMapRevive(int k) {
    if (k < 0 || k >= islands()) return;
    MapDetailsSelector* old = LevelMapObject[size_t(k)].Get();
    const Vec3 at = old ? old->transform().position() : MapPositions[size_t(k)];
    if (old) scene().Destroy(&old->gameObject());
    save::LastSelectedMapSize.Set(LevelMapSizeIndex[size_t(k)]);
    const int item = LevelMapItemIndex[size_t(k)];
    // The template's offset was added when the old one was placed.
    const Vec3 centre = at - LevelTables::Get().MapLevelObject.at(size_t(item)).offset;
    MapDetailsSelector* fresh = MapDetailsSelector::Create(scene(), item, centre, &LevelParent->transform());
    fresh->barrierMoveUpTime = barrierMoveUpTime;
    LevelMapObject[size_t(k)] = fresh;
    fresh->StartMap();
}

// Besides the save keys, this sets Globals.playerBarrierIndex and reports the island. A march
// calls it while the pieces are still walking, so the keys already describe the island ahead
// before its barriers rise.
void ArmyLevelManager::SaveIslandKeys(int k) {
    if (k < 0 || k >= islands()) return;
    save::LastSelectedMapItem.Set(LevelMapItemIndex[size_t(k)]);
    save::LastSelectedMapSize.Set(LevelMapSizeIndex[size_t(k)]);
    save::LastSelectedBarrierType.Set(LevelMapBarrierIndex[size_t(k)]);
    save::LastSelectedSpawnPosition.Set(LevelPositionIndexAI[size_t(k)]);
    Globals.playerBarrierIndex = LevelMapBarrierIndex[size_t(k)];
    MatchEvents::Emit("island", {{"index", k},
                                 {"item", LevelMapItemIndex[size_t(k)]},
                                 {"size", LevelMapSizeIndex[size_t(k)]},
                                 {"barrier", LevelMapBarrierIndex[size_t(k)]}});
}

void ArmyLevelManager::RaiseBarriers(int k) {
    if (k < 0 || k >= islands()) return;
    if (MapDetailsSelector* m = LevelMapObject[size_t(k)].Get()) m->StartMap();
}

void ArmyLevelManager::LowerBarriers(int k) {
    if (k < 0 || k >= islands()) return;
    if (MapDetailsSelector* m = LevelMapObject[size_t(k)].Get()) m->TurnOffAllBarrier();
}

Vec3 ArmyLevelManager::FormationCentre(int k) const {
    // The third of island k's waypoints: k = 0 gives 2 and k = 2 gives 8. A negative k wraps to a
    // meaningless w, so k is tested before w is used.
    const size_t w = size_t(3 * k + 2);
    if (k >= 0 && w < playerpositionVectors.size()) return playerpositionVectors[w];
    return k >= 0 && size_t(k) < MapPositions.size() ? MapPositions[size_t(k)]
                                                     : LevelTables::Get().level1Center;
}

// The speed belongs to the island's item and size together. Outside the chain it is 1, which
// covers a march with no island behind it.
float ArmyLevelManager::SpeedLeaving(int k) const {
    if (k < 0 || k >= islands()) return 1;
    const LevelTables& lt = LevelTables::Get();
    return lt.levelSizePosition.at(size_t(LevelMapItemIndex[size_t(k)]))
        .levelMapsSpeed.at(size_t(LevelMapSizeIndex[size_t(k)]));
}

// [March] ------------------------------------------------------------------------------

void ArmyLevelManager::SetUpPosition() {
    // Must run while the pieces still stand on the home board, since their positions there become
    // their formation offsets, and before March, which sets going only pieces that have a walker.
    // The path covers the whole chain, so it is laid once and serves the later rounds too.
    GridManager* grid = GridManager::instance;
    if (!grid) return;
    const LevelTables& lt = LevelTables::Get();
    for (auto& piece : grid->PlayerObject) {
        if (!piece) continue;
        auto* walker = piece->GetComponent<PawnBridgeMovement>();
        if (!walker) walker = piece->AddComponent<PawnBridgeMovement>();
        walker->movePos.clear();
        walker->currentMovementIndex = 0;
        // Its spot on the home board is its spot in every island's formation; it walks at
        // the height it stands at on the board.
        const Vec3 home = piece->transform().position();
        for (size_t w = 0; w < playerpositionVectors.size(); ++w) {
            Vec3 p = playerpositionVectors[w];
            // Waypoints 2, 5, 8 and so on are formation points. A piece at x = 1.5, z = -2 on the
            // board heads for 1.5 right of and 2 before the centre, plus the common offset. The
            // two bridge points take no offset, so the pieces file over the bridge on one line and
            // spread out again on the island.
            if ((w + 1) % 3 == 0) p += Vec3(home.x, 0, home.z) + lt.SpwanPositionoffset;
            walker->movePos.push_back({p.x, home.y, p.z});
        }
    }
}

// Puts the bridge back at its low height before showing it, so the rise starts from there whatever
// happened to it earlier. The tween lasts BridgeGoUpTime, the same time March waits before anyone
// steps on. A k without a bridge is ignored.
void ArmyLevelManager::RaiseBridge(int k) {
    if (k < 0 || size_t(k) >= BridgeLevelObject.size() || !BridgeLevelObject[size_t(k)]) return;
    GameObject& bridge = *BridgeLevelObject[size_t(k)].Get();
    Vec3 p = bridge.transform().position();
    p.y = LevelTables::Get().bridgeYStartPosition;
    bridge.transform().SetPosition(p);
    bridge.SetActive(true);
    scene()
        .tweens()
        .MoveAxis(bridge, Axis::Y, bridgeYDestinationPosition, BridgeGoUpTime)
        .SetEase(Ease::InOutQuad);
}

// Destroyed pieces and pieces without a walker count as stopped, and so does a missing grid;
// otherwise the sequences waiting on this would never go on.
bool ArmyLevelManager::WalkersStopped() const {
    GridManager* grid = GridManager::instance;
    if (!grid) return true;
    for (auto& piece : grid->PlayerObject)
        if (piece)
            if (auto* w = piece->GetComponent<PawnBridgeMovement>(); w && w->Moving) return false;
    return true;
}

Sequence ArmyLevelManager::MovePawns() {
    GridManager* grid = GridManager::instance;
    return March(grid ? grid->MovementSpeed : 1, 0, false);
}

// BridgeCurrentIndex already names the island ahead, so the one being left is one less.
Sequence ArmyLevelManager::MovePawnsRound() {
    // Off the island just won: its barriers drop, and the pieces hidden for the round
    // walk again at that island's speed.
    LowerBarriers(BridgeCurrentIndex - 1);
    return March(SpeedLeaving(BridgeCurrentIndex - 1), 1, true);
}

// k is taken once and used throughout, and BridgeCurrentIndex moves on only at the very end, so
// until then it still names the island being entered.
Sequence ArmyLevelManager::March(float speed, int cameraPosition, bool showPieces) {
    const int k = BridgeCurrentIndex;
    RaiseBridge(k);
    co_await Wait(BridgeGoUpTime);
    MatchEvents::Emit("march", {{"to", k}, {"speed", speed}});
    GridManager* grid = GridManager::instance;
    // A copy, because the board's list may change during the waits between pieces. The references
    // are tested again in the loop, since a piece may be destroyed meanwhile.
    std::vector<Ref<GameObject>> pieces = grid ? grid->PlayerObject : std::vector<Ref<GameObject>>{};
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i]) {
            if (showPieces) pieces[i]->SetActive(true);
            if (auto* w = pieces[i]->GetComponent<PawnBridgeMovement>()) {
                w->movedSteps = 0;
                w->Moving = true;
                w->MovementSpeed = speed;
            }
        }
        // One after another, so they string out along the bridge.
        if (i + 1 < pieces.size()) co_await Wait(0.2f);
    }
    // The camera runs as its own sequence beside this one. The number passed only decides whether
    // it waits before moving; the stop itself comes from the camera's own counter.
    if (CameraMovementBridge* cam = CameraMovementBridge::Instance)
        cam->StartSequence(cam->ChangePosition(cameraPosition));
    SaveIslandKeys(k);
    co_await Wait(BridgeTurnOffDelay);
    // The bridge goes only once nobody walks on it: the walk is slower than the delay.
    co_await WaitUntil([this] { return WalkersStopped(); });
    if (size_t(k) < BridgeLevelObject.size() && BridgeLevelObject[size_t(k)])
        BridgeLevelObject[size_t(k)]->SetActive(false);
    co_await Wait(BridgeBarrierUpDelay);
    RaiseBarriers(k);
    BridgeCurrentIndex += 1;
}

// Stands in for March on the first level: it builds the island on the spot, saves its keys, raises
// its barriers after the delay and steps the index just as a march does, so the next round finds
// the same state.
Sequence ArmyLevelManager::MovePosDirectLevel1() {
    if (MapStartObject) MapStartObject->SetActive(false);
    SetUpFirstLevel(0);
    SaveIslandKeys(BridgeCurrentIndex);
    co_await Wait(BridgeBarrierUpDelay);
    RaiseBarriers(BridgeCurrentIndex);
    BridgeCurrentIndex += 1;
    co_await NextFrame();
}

// Works once per instance, as playPressed_ is not reset here; a second press would start a second
// march over the same pieces.
void ArmyLevelManager::OnPlayPressed() {
    if (playPressed_) return;
    playPressed_ = true;
    if (RoundTrophyAnimation* stars = RoundTrophyAnimation::Instance) stars->DummyOnEnableG2();
    CameraMovementBridge* cam = CameraMovementBridge::Instance;
    // The level starts directly, with no waiting for camera travel or walkers, because nobody
    // walks here.
    if (Globals.isFirstLevel) {
        StartSequence(MovePosDirectLevel1());
        if (cam) cam->StartGameAfterCameraReachDirect();
        return;
    }
    // Waypoints first: March gives no walker to a piece that lacks one.
    SetUpPosition();
    StartSequence(MovePawns());
}

}  // namespace pf
