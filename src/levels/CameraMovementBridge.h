#pragma once
// The camera dolly of the walk: it carries the camera's parent along z from stop to
// stop of the chain while the pieces walk, and the first arrival starts the level,
// once every walking piece has stopped on its formation spot.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace pf {

class GameObject;

class CameraMovementBridge : public Component {
  public:
    static inline CameraMovementBridge* Instance = nullptr;

    Ref<GameObject> CameraParent;  // moves along z to the chain's stops (ArmyLevelManager)
    int positionIndex = 0;
    int cameraStateIndex = 0;  // arrivals that started a level
    float AdditionalTimePerObject = 1.5f;
    float StartingCameraMoveDelay = 1;
    float StartGamingDelay = 0.5f;

    void Awake() override;
    void OnDestroy() override;

    Sequence ChangePosition(int delayIndex);
    // The level starts on the island of the round (the chain's current island).
    void StartGameAfterCameraReach();
    // The first level starts at once on its island.
    void StartGameAfterCameraReachDirect();

  private:
    Sequence StartWhenArrived(float travel);
};

}  // namespace pf
