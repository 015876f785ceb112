#include "ui/CameraContent.h"

#include <limits>

#include "engine/content/ContentDir.h"
#include "ui/CameraMovement.h"
#include "ui/Fade.h"
#include "ui/HapticManager.h"
#include "ui/OrbitCamera.h"

namespace pf {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

void Read(const JsonView& obj, std::string_view key, float& out, float min, float max = kInf) {
    if (auto v = obj.Opt(key)) out = v->Float(min, max);
}

void Read(const JsonView& obj, std::string_view key, Vec3& out) {
    if (auto v = obj.Opt(key)) out = v->Vec3();
}

void ReadColor(const JsonView& obj, std::string_view key, Vec4& out) {
    auto v = obj.Opt(key);
    if (!v) return;
    const Vec3 rgb = v->Vec3();
    for (int i = 0; i < 3; ++i)
        if (rgb[i] < 0 || rgb[i] > 1) (*v)[size_t(i)].Fail("a colour channel must be between 0 and 1");
    out = Vec4(rgb, 1);
}

void ReadShake(const JsonView& obj, std::string_view key, ShakeSettings& s) {
    auto v = obj.Opt(key);
    if (!v) return;
    v->AllowMembers({"magnitude", "roughness", "fadeIn", "fadeOut"});
    Read(*v, "magnitude", s.magnitude, 0);
    Read(*v, "roughness", s.roughness, 0);
    Read(*v, "fadeIn", s.fadeIn, 0);
    Read(*v, "fadeOut", s.fadeOut, 0);
}

}  // namespace

CameraContent CameraContent::Load(const ContentDir& dir) {
    CameraContent c;
    if (!dir.Has("camera.json")) return c;
    JsonView root = dir.Load("camera.json");
    root.AllowMembers({"about", "rig", "orbit", "shakes", "fade"});

    if (auto rig = root.Opt("rig")) {
        rig->AllowMembers({"restRotation", "CameraGameRot", "gameDistancePerRadius", "CameraHomePos",
                           "CameraHomeRot", "HomeScreenstartviewdistance", "HomeScreenfinalviewdistance",
                           "HomeScreenspeed", "Speed", "SpeedRoundSet", "CameraMoveDelay", "Zoomspeed",
                           "Zoomframespeed", "delayCameraWin", "GameWinZoomIn", "maxViewPitch",
                           "BonusLevelCameraPosition", "BonusLevelCameraRotation", "cameraFOV"});
        Read(*rig, "restRotation", c.restRotation);
        Read(*rig, "CameraGameRot", c.CameraGameRot);
        Read(*rig, "gameDistancePerRadius", c.gameDistancePerRadius, 0.1f);
        Read(*rig, "CameraHomePos", c.CameraHomePos);
        Read(*rig, "CameraHomeRot", c.CameraHomeRot);
        Read(*rig, "HomeScreenstartviewdistance", c.HomeScreenstartviewdistance, 1, 179);
        Read(*rig, "HomeScreenfinalviewdistance", c.HomeScreenfinalviewdistance, 1, 179);
        Read(*rig, "HomeScreenspeed", c.HomeScreenspeed, 0);
        Read(*rig, "Speed", c.Speed, 0);
        Read(*rig, "SpeedRoundSet", c.SpeedRoundSet, 0);
        Read(*rig, "CameraMoveDelay", c.CameraMoveDelay, 0);
        Read(*rig, "Zoomspeed", c.Zoomspeed, 0.001f);
        Read(*rig, "Zoomframespeed", c.Zoomframespeed, 0);
        Read(*rig, "delayCameraWin", c.delayCameraWin, 0);
        Read(*rig, "GameWinZoomIn", c.GameWinZoomIn, 0, 90);
        Read(*rig, "maxViewPitch", c.maxViewPitch, 0, 89.9f);
        Read(*rig, "BonusLevelCameraPosition", c.BonusLevelCameraPosition);
        Read(*rig, "BonusLevelCameraRotation", c.BonusLevelCameraRotation);
        Read(*rig, "cameraFOV", c.cameraFOV, 1, 179);
    }
    if (auto orbit = root.Opt("orbit")) {
        orbit->AllowMembers({"distance", "Xspeed", "Yspeed", "yMinLimit", "yMaxLimit"});
        Read(*orbit, "distance", c.orbitDistance, 0);
        Read(*orbit, "Xspeed", c.Xspeed, 0);
        Read(*orbit, "Yspeed", c.Yspeed, 0);
        Read(*orbit, "yMinLimit", c.yMinLimit, -89.9f, 89.9f);
        Read(*orbit, "yMaxLimit", c.yMaxLimit, -89.9f, 89.9f);
        if (c.yMaxLimit < c.yMinLimit) (*orbit)["yMaxLimit"].Fail("must not be below yMinLimit");
    }
    if (auto shakes = root.Opt("shakes")) {
        shakes->AllowMembers({"light", "hard"});
        ReadShake(*shakes, "light", c.lightShake);
        ReadShake(*shakes, "hard", c.hardShake);
    }
    if (auto fade = root.Opt("fade")) {
        fade->AllowMembers({"Color1", "Color2", "StartingFadeTime", "EndingFadeTime"});
        ReadColor(*fade, "Color1", c.fadeColor1);
        ReadColor(*fade, "Color2", c.fadeColor2);
        Read(*fade, "StartingFadeTime", c.StartingFadeTime, 0);
        Read(*fade, "EndingFadeTime", c.EndingFadeTime, 0);
    }
    return c;
}

void CameraContent::ApplyTo(CameraMovement& m) const {
    m.CameraGameRot = CameraGameRot;
    m.gameDistancePerRadius = gameDistancePerRadius;
    m.CameraHomePos = CameraHomePos;
    m.CameraHomeRot = CameraHomeRot;
    m.HomeScreenstartviewdistance = HomeScreenstartviewdistance;
    m.HomeScreenfinalviewdistance = HomeScreenfinalviewdistance;
    m.HomeScreenspeed = HomeScreenspeed;
    m.Speed = Speed;
    m.SpeedRoundSet = SpeedRoundSet;
    m.CameraMoveDelay = CameraMoveDelay;
    m.Zoomspeed = Zoomspeed;
    m.Zoomframespeed = Zoomframespeed;
    m.delayCameraWin = delayCameraWin;
    m.GameWinZoomIn = GameWinZoomIn;
    m.maxViewPitch = maxViewPitch;
    m.BonusLevelCameraPosition = BonusLevelCameraPosition;
    m.BonusLevelCameraRotation = BonusLevelCameraRotation;
    m.cameraFOV = cameraFOV;
}

void CameraContent::ApplyTo(OrbitCamera& o) const {
    o.distance = orbitDistance;
    o.Xspeed = Xspeed;
    o.Yspeed = Yspeed;
    o.yMinLimit = yMinLimit;
    o.yMaxLimit = yMaxLimit;
}

void CameraContent::ApplyTo(HapticManager& h) const {
    h.LightShakeMagnitude = lightShake.magnitude;
    h.LightShakeRoughness = lightShake.roughness;
    h.LightShakeFadeIn = lightShake.fadeIn;
    h.LightShakeFadeOut = lightShake.fadeOut;
    h.HardShakeMagnitude = hardShake.magnitude;
    h.HardShakeRoughness = hardShake.roughness;
    h.HardShakeFadeIn = hardShake.fadeIn;
    h.HardShakeFadeOut = hardShake.fadeOut;
}

void CameraContent::ApplyTo(Fade& f) const {
    f.Color1 = fadeColor1;
    f.Color2 = fadeColor2;
    f.StartingFadeTime = StartingFadeTime;
    f.EndingFadeTime = EndingFadeTime;
}

}  // namespace pf
