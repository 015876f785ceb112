/*
 * Moves the camera's parent to the next chain stop on each march and, on the first one only,
 * starts the level when the camera has arrived and the walkers stand still. cameraStateIndex
 * records that the level has started, so later marches only move the camera.
 */
#include "levels/CameraMovementBridge.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "levels/ArmyLevelManager.h"
#include "levels/LevelTables.h"
#include "match/GameManager.h"

namespace pf {

void CameraMovementBridge::Awake() {
    if (!Instance) Instance = this;
}

void CameraMovementBridge::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// delayIndex 0 adds the starting delay and does not pick the stop. The first call raises
// positionIndex to 1 and heads for CameraPositions[0], the second for CameraPositions[1].
Sequence CameraMovementBridge::ChangePosition(int delayIndex) {
    const float travel = AdditionalTimePerObject;
    if (delayIndex == 0) co_await Wait(StartingCameraMoveDelay);
    positionIndex += 1;
    ArmyLevelManager* army = ArmyLevelManager::Instance;
    // Stop 0 is home; the chain's stops follow.
    const int stop = positionIndex - 1;
    if (CameraParent && army && stop >= 0 && size_t(stop) < army->CameraPositions.size())
        scene()
            .tweens()
            .MoveAxis(*CameraParent.Get(), Axis::Z, army->CameraPositions[size_t(stop)].z, travel)
            .SetEase(Ease::InOutQuad);
    if (cameraStateIndex == 0) {
        // Runs while the camera is already moving, so with the defaults the level starts 0.5 + 1.5
        // = 2 seconds after the move begins at the earliest.
        co_await Wait(StartGamingDelay);
        cameraStateIndex += 1;
        StartSequence(StartWhenArrived(travel));
    }
}

Sequence CameraMovementBridge::StartWhenArrived(float travel) {
    co_await Wait(travel);
    // The pieces are made where the walkers stand: never over the water or a bridge.
    ArmyLevelManager* army = ArmyLevelManager::Instance;
    co_await WaitUntil([army] { return !army || army->WalkersStopped(); });
    StartGameAfterCameraReach();
}

void CameraMovementBridge::StartGameAfterCameraReach() {
    GameManager* gm = GameManager::instance;
    ArmyLevelManager* army = ArmyLevelManager::Instance;
    if (!gm) return;
    gm->BridgrLevelStart();
    Vec3 at = LevelTables::Get().level1Center;
    if (army && army->MapIndex >= 0 && size_t(army->MapIndex) < army->MapPositions.size())
        at = army->MapPositions[size_t(army->MapIndex)];
    gm->StartGameBridge(at);
}

void CameraMovementBridge::StartGameAfterCameraReachDirect() {
    // Marks the level as started, so the next ChangePosition will not start it again.
    cameraStateIndex += 1;
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    gm->BridgrLevelStart();
    gm->StartGameBridge(LevelTables::Get().level1Center);
}

}  // namespace pf
