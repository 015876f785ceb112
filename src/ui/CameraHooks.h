#pragma once
// What the match's hooks forward to for the gameplay camera, the haptics and the
// shakes: each call reaches the scene's singleton and does nothing while it is
// missing. Install builds the rig around the scene's camera:
//
//   CameraParent (moved along the island chain)
//     CameraRig      CameraMovement, OrbitCamera
//       <camera>     Camera, CameraShake
//   HapticManager
//
// ApplyCameraRow installs the rig with the authored defaults when nobody has yet, so
// a match that only forwards its hooks gets the full camera.

#include "engine/core/Math.h"
#include "ui/CameraContent.h"

namespace pf {

class Camera;
class CameraMovement;
class GameObject;
class PlayerController;
class Scene;
struct Levelcamera;

class CameraHooks {
  public:
    // Idempotent: returns the rig already installed.
    static CameraMovement* Install(Scene& scene, Camera& camera,
                                   const CameraContent& content = CameraContent{});

    // The island's camera row, then the rig's pivot and fallback point on its centre.
    // The island's radius comes from the saved map size.
    static void ApplyCameraRow(Scene& scene, Camera* camera, const Levelcamera& row, Vec3 islandCenter);

    static void CameraZoomInOutBasedOnRequirementAdditional(float delta);
    static void StartTrack();
    static void StartCameraMove();
    static void ToggleT1();
    static void AnimationCamera();
    static void LevelWinCamera();
    static void TrackShooter(PlayerController* shooter);
    static void ForgetTracked(GameObject* piece);

    static void LightHaptic();
    static void MediumHaptic();
    static void HardShake();
};

}  // namespace pf
