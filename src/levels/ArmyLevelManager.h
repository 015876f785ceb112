#pragma once
// The level's island chain along +z: bridge, island, bridge, island ..., one island per
// round, built once per loaded scene from the level tables, with three march waypoints
// and one camera stop per island and the per-island lists (map item, size, spawn layout,
// barrier type) indexed by round.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace pf {

class GameObject;
class MapDetailsSelector;
struct LevelGeneratorDataManual;

class ArmyLevelManager : public Component {
  public:
    static inline ArmyLevelManager* Instance = nullptr;

    Ref<GameObject> LevelParent;  // everything built hangs here
    Ref<GameObject> MapStartObject;
    Vec3 MapStartPosition{0.f};
    const LevelGeneratorDataManual* CurrentLevelDataManual = nullptr;
    Vec3 levelStartPosition{0.f};  // running build cursor

    // [Per island, by round]
    std::vector<Ref<GameObject>> BridgeLevelObject;
    std::vector<Vec3> MapPositions;
    std::vector<Ref<MapDetailsSelector>> LevelMapObject;
    std::vector<int> LevelMapItemIndex, LevelMapSizeIndex, LevelMapBarrierIndex, LevelPositionIndexAI;
    std::vector<Vec3> playerpositionVectors;  // 3 per island: bridge front, bridge far end, formation centre
    std::vector<Vec3> CameraPositions;        // one stop per island

    int BridgeCurrentIndex = 0;  // next island to enter
    int MapIndex = 0;            // island of the round being played
    bool onlyPlayerCanShoot = true;
    float BridgeTurnOffDelay = 2;
    float bridgeYDestinationPosition = -1;
    float BridgeBarrierUpDelay = 1;
    float BridgeGoUpTime = 1;
    float barrierMoveUpTime = 1;

    void Awake() override;
    void OnDestroy() override;

    // Shows the home island and builds the chain of `level`.
    void SetUp(int level);
    void SetUpCompleteLevel(int currentindex);
    void SetUpFirstLevel(int currentindex);
    // A bare island of map item 0 in the given size at the first level's place, without
    // barriers: the direct match entry plays its rounds there.
    void SetUpDirectRound(int mapSize);
    void SwapMapRevive(int roundIndex);
    // Saves island k's map item, size, barrier type and spawn layout as the island being
    // entered, and raises its barriers.
    void SaveIslandKeys(int k);
    void RaiseBarriers(int k);
    // Lowers every shown barrier of island k.
    void LowerBarriers(int k);
    // The water under what was built last.
    GameObject* water() const { return water_.Get(); }
    int islands() const { return int(LevelMapObject.size()); }
    // Formation centre of island k (its third waypoint); the first level's centre when
    // the chain has no waypoints.
    Vec3 FormationCentre(int k) const;
    // Marching speed when leaving island k.
    float SpeedLeaving(int k) const;

    // [March] Waypoints for every board piece (three per island: bridge front end,
    // bridge far end, the piece's formation spot on the island).
    void SetUpPosition();
    // Onto island 1 from the home island, and from the island just played to the next.
    Sequence MovePawns();
    Sequence MovePawnsRound();
    // The first level: its single island, no bridge and no walk.
    Sequence MovePosDirectLevel1();
    // Every board piece has stopped walking.
    bool WalkersStopped() const;
    // Play pressed on the home island: the walk (or the first level's island) starts,
    // and the level starts once the camera is there and the pieces have stopped.
    void OnPlayPressed();
    bool playPressed() const { return playPressed_; }

    // The table a level plays: its group by the saved A/B variant, the level's entry or,
    // past the group's end, one drawn from the four before the last.
    static const LevelGeneratorDataManual& ChooseTable(int index);

  private:
    friend class CameraMovementBridge;
    void ClearLevelParent();
    void AppendIsland(MapDetailsSelector* island, int item, int size, int layout, int barrier);
    void RaiseBridge(int k);
    void EmitLevel() const;
    // Across bridge BridgeCurrentIndex at `speed`, the camera following to
    // `cameraPosition`; `showPieces` brings back pieces hidden during a round.
    Sequence March(float speed, int cameraPosition, bool showPieces);

    Ref<GameObject> water_;
    bool playPressed_ = false;
};

}  // namespace pf
