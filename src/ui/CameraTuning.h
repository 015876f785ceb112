#pragma once
// The authored tuning of the gameplay camera rig, the orbit drag, the camera shakes and the
// fade overlay, declared once: each component carries its part, and the optional
// data/camera.json fills them (CameraContent). These defaults are the game's tuning, so a
// component built without content, or a game without the file, plays the same.

#include "engine/core/Math.h"

namespace pf {

struct CameraMovementTuning {
    // At rest the rig pitches down 30 degrees (CameraContent::restRotation) and the camera
    // adds its own 25, so the island is seen from behind the player's side at 55 degrees.
    Vec3 CameraGameRot{25, 0, 0};
    // Camera distance from the pivot per unit of island radius: at the player's-turn zoom the
    // whole island stays in a portrait view.
    float gameDistancePerRadius = 4.6f;
    Vec3 CameraHomePos{0, 6.3f, -13.6f};
    Vec3 CameraHomeRot{25, 0, 0};
    float HomeScreenstartviewdistance = 56;
    float HomeScreenfinalviewdistance = 50;
    float HomeScreenspeed = 1;
    float Speed = 1;  // turning rate factor
    float SpeedRoundSet = 1.5f;
    float CameraMoveDelay = 2;
    float Zoomspeed = 2;
    float Zoomframespeed = 0.03f;
    float delayCameraWin = 1;
    float GameWinZoomIn = 8;
    // The rig's pitch plus the camera's own never looks past this (degrees below the
    // horizon), so steep island rows cannot flip the view over.
    float maxViewPitch = 85;
    Vec3 BonusLevelCameraPosition{0, 0, 0};
    Vec3 BonusLevelCameraRotation{30, 0, 0};
    float cameraFOV = 50;
};

// Rig pitch limits keep the view between 30 and 75 degrees down.
struct OrbitCameraTuning {
    float distance = 1.5f;  // pivot distance behind the target
    float Xspeed = 8;       // degrees of yaw per 50 pixels of drag
    float Yspeed = 4;
    float yMinLimit = 5;  // pitch limits of the rig
    float yMaxLimit = 50;
};

struct HapticTuning {
    float LightShakeMagnitude = 1;
    float LightShakeRoughness = 4;
    float LightShakeFadeIn = 0.1f;
    float LightShakeFadeOut = 0.5f;
    float HardShakeMagnitude = 3;
    float HardShakeRoughness = 8;
    float HardShakeFadeIn = 0.05f;
    float HardShakeFadeOut = 0.8f;
};

struct FadeTuning {
    Vec4 Color1{0, 0, 0, 1};  // the regular fade
    Vec4 Color2{1, 1, 1, 1};  // the white variant
    float StartingFadeTime = 1;
    float EndingFadeTime = 1;
};

}  // namespace pf
