#pragma once
// Reads the optional data/camera.json into the camera rig's, the orbit drag's, the shakes'
// and the fade overlay's tuning. Every member of the file is optional and defaults to the
// game's tuning (CameraTuning.h), so a missing file plays the same; a file that is there is
// checked like every other table.

#include "engine/core/Math.h"
#include "ui/CameraTuning.h"

namespace pf {

class CameraMovement;
class ContentDir;
class Fade;
class HapticManager;
class OrbitCamera;

struct CameraContent {
    // The rig's own rotation at rest, Euler degrees.
    Vec3 restRotation{30, 0, 0};
    CameraMovementTuning movement;
    OrbitCameraTuning orbit;
    HapticTuning haptics;
    FadeTuning fade;

    // Throws ContentError naming data/camera.json, the place and the problem.
    static CameraContent Load(const ContentDir& dir);

    void ApplyTo(CameraMovement& movement) const;
    void ApplyTo(OrbitCamera& orbit) const;
    void ApplyTo(HapticManager& haptics) const;
    void ApplyTo(Fade& fade) const;
};

}  // namespace pf
