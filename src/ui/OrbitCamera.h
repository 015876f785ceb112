#pragma once
// Turns the camera rig around a target when the player drags on the screen without
// aiming a piece, once the automatic-turn window is over. Lives on the rig next to
// CameraMovement.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "ui/CameraTuning.h"

namespace pf {

class GameObject;

// Distance, speeds and pitch limits are OrbitCameraTuning's.
class OrbitCamera : public Component, public OrbitCameraTuning {
  public:
    static inline OrbitCamera* Instance = nullptr;

    Ref<GameObject> target;
    float rotationXAxis = 0;  // pitch
    float rotationYAxis = 0;  // yaw
    Vec3 StartPosition{0.f};  // local position at start; its height is kept while orbiting

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // Wraps once by 360 beyond +-360, then clamps.
    static float ClampAngle(float angle, float min, float max);
};

}  // namespace pf
