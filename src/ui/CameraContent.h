#pragma once
// Authored tuning of the gameplay camera rig, the orbit drag, the camera shakes and
// the fade overlay, from the optional data/camera.json. The defaults here are the
// game's tuning, so a missing file plays the same; a file that is there is checked
// like every other table.

#include "engine/core/Math.h"

namespace pf {

class CameraMovement;
class ContentDir;
class Fade;
class HapticManager;
class OrbitCamera;

struct ShakeSettings {
    float magnitude = 1;
    float roughness = 4;
    float fadeIn = 0.1f;
    float fadeOut = 0.5f;
};

struct CameraContent {
    // Rig: at rest it pitches down 30 degrees and the camera adds its own 25, so the
    // island is seen from behind the player's side at 55 degrees.
    Vec3 restRotation{30, 0, 0};
    Vec3 CameraGameRot{25, 0, 0};
    float gameDistancePerRadius = 4.6f;
    Vec3 CameraHomePos{0, 6.3f, -13.6f};
    Vec3 CameraHomeRot{25, 0, 0};
    float HomeScreenstartviewdistance = 56;
    float HomeScreenfinalviewdistance = 50;
    float HomeScreenspeed = 1;
    float Speed = 1;
    float SpeedRoundSet = 1.5f;
    float CameraMoveDelay = 2;
    float Zoomspeed = 2;
    float Zoomframespeed = 0.03f;
    float delayCameraWin = 1;
    float GameWinZoomIn = 8;
    float maxViewPitch = 85;
    Vec3 BonusLevelCameraPosition{0, 0, 0};
    Vec3 BonusLevelCameraRotation{30, 0, 0};
    float cameraFOV = 50;

    // Orbit drag: rig pitch limits keep the view between 30 and 75 degrees down.
    float orbitDistance = 1.5f;
    float Xspeed = 8;
    float Yspeed = 4;
    float yMinLimit = 5;
    float yMaxLimit = 50;

    ShakeSettings lightShake{1, 4, 0.1f, 0.5f};
    ShakeSettings hardShake{3, 8, 0.05f, 0.8f};

    Vec4 fadeColor1{0, 0, 0, 1};
    Vec4 fadeColor2{1, 1, 1, 1};
    float StartingFadeTime = 1;
    float EndingFadeTime = 1;

    // Throws ContentError naming data/camera.json, the place and the problem.
    static CameraContent Load(const ContentDir& dir);

    void ApplyTo(CameraMovement& movement) const;
    void ApplyTo(OrbitCamera& orbit) const;
    void ApplyTo(HapticManager& haptics) const;
    void ApplyTo(Fade& fade) const;
};

}  // namespace pf
