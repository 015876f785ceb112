/*
 * Turns one JSON object into tuning structs, then copies each struct into the live component that
 * inherits it. Load checks member names and ranges section by section; the ApplyTo overloads do no
 * checking and simply assign. Nothing reaches a component until ApplyTo is called, and changing a
 * CameraContent later has no effect on components already set. restRotation is outside the four
 * structs, so no ApplyTo carries it and a caller must read the field itself.
 */
#include "ui/CameraContent.h"

#include "engine/content/ContentDir.h"
#include "ui/CameraMovement.h"
#include "ui/Fade.h"
#include "ui/HapticManager.h"
#include "ui/OrbitCamera.h"

namespace pf {

namespace {

// The angle and position limits are used on both sides of zero; the other three are upper limits
// of ranges that start at zero.
constexpr float kMaxAngle = 360;     // Euler degrees
constexpr float kMaxPosition = 100;  // world units
constexpr float kMaxRate = 20;       // turning and zoom rate factors, shipped 1 to 2
constexpr float kMaxDelay = 30;      // seconds
constexpr float kMaxFadeTime = 10;   // seconds

// The current value of out serves as the fallback as well as the destination, so out must already
// hold its default when this is called.
void Read(const JsonView& obj, std::string_view key, float& out, float min, float max) {
    out = obj.Get(key, out, min, max);
}

// One pair of limits serves the whole vector, so its axes cannot have different ranges.
void Read(const JsonView& obj, std::string_view key, Vec3& out, float min, float max) {
    out = obj.Get(key, out, min, max);
}

// The file gives three components from 0 to 1 and alpha is set to 1: 0.2, 0.4, 0.6 becomes (0.2,
// 0.4, 0.6, 1). When the key is absent the old colour stays, its alpha included.
void ReadColor(const JsonView& obj, std::string_view key, Vec4& out) {
    if (auto v = obj.Opt(key)) out = Vec4(v->Vec3(0, 1), 1);
}

// An absent shake leaves its four values alone, and a partial one changes just the members it
// names.
void ReadShake(const JsonView& obj, std::string_view key, float& magnitude, float& roughness, float& fadeIn,
               float& fadeOut) {
    auto v = obj.Opt(key);
    if (!v) return;
    v->AllowMembers({"magnitude", "roughness", "fadeIn", "fadeOut"});
    Read(*v, "magnitude", magnitude, 0, 20);
    Read(*v, "roughness", roughness, 0, 100);
    Read(*v, "fadeIn", fadeIn, 0, kMaxFadeTime);
    Read(*v, "fadeOut", fadeOut, 0, kMaxFadeTime);
}

}  // namespace

CameraContent CameraContent::Load(const ContentDir& dir) {
    CameraContent c;
    std::optional<JsonView> file = dir.LoadOptional("camera.json");
    if (!file) return c;
    const JsonView& root = *file;
    // "about" is accepted but never read, which leaves room for a note in the file.
    root.AllowMembers({"about", "rig", "orbit", "shakes", "fade"});

    if (auto rig = root.Opt("rig")) {
        // A new setting needs its name in this list as well as a Read below.
        rig->AllowMembers({"restRotation", "CameraGameRot", "gameDistancePerRadius", "CameraHomePos",
                           "CameraHomeRot", "HomeScreenstartviewdistance", "HomeScreenfinalviewdistance",
                           "HomeScreenspeed", "Speed", "SpeedRoundSet", "CameraMoveDelay", "Zoomspeed",
                           "Zoomframespeed", "delayCameraWin", "GameWinZoomIn", "maxViewPitch",
                           "BonusLevelCameraPosition", "BonusLevelCameraRotation", "cameraFOV"});
        CameraMovementTuning& m = c.movement;
        // Stored on the content itself, although the file keeps it in the rig section beside the
        // movement values.
        Read(*rig, "restRotation", c.restRotation, -kMaxAngle, kMaxAngle);
        Read(*rig, "CameraGameRot", m.CameraGameRot, -kMaxAngle, kMaxAngle);
        Read(*rig, "gameDistancePerRadius", m.gameDistancePerRadius, 0.1f, 50);
        Read(*rig, "CameraHomePos", m.CameraHomePos, -kMaxPosition, kMaxPosition);
        Read(*rig, "CameraHomeRot", m.CameraHomeRot, -kMaxAngle, kMaxAngle);
        // Despite the names, these two take the same 1 to 179 limits as cameraFOV, not the limits
        // of a world distance.
        Read(*rig, "HomeScreenstartviewdistance", m.HomeScreenstartviewdistance, 1, 179);
        Read(*rig, "HomeScreenfinalviewdistance", m.HomeScreenfinalviewdistance, 1, 179);
        Read(*rig, "HomeScreenspeed", m.HomeScreenspeed, 0, kMaxRate);
        Read(*rig, "Speed", m.Speed, 0, kMaxRate);
        Read(*rig, "SpeedRoundSet", m.SpeedRoundSet, 0, kMaxRate);
        Read(*rig, "CameraMoveDelay", m.CameraMoveDelay, 0, kMaxDelay);
        // Zero is refused here, while Zoomframespeed and the turning rates accept it.
        Read(*rig, "Zoomspeed", m.Zoomspeed, 0.001f, 50);
        Read(*rig, "Zoomframespeed", m.Zoomframespeed, 0, 2);
        Read(*rig, "delayCameraWin", m.delayCameraWin, 0, kMaxDelay);
        Read(*rig, "GameWinZoomIn", m.GameWinZoomIn, 0, 90);
        Read(*rig, "maxViewPitch", m.maxViewPitch, 0, 89.9f);
        Read(*rig, "BonusLevelCameraPosition", m.BonusLevelCameraPosition, -kMaxPosition, kMaxPosition);
        Read(*rig, "BonusLevelCameraRotation", m.BonusLevelCameraRotation, -kMaxAngle, kMaxAngle);
        // A perspective view needs an angle strictly between 0 and 180 degrees, since the tangent
        // of half the angle has no finite value at 180.
        Read(*rig, "cameraFOV", m.cameraFOV, 1, 179);
    }
    if (auto orbit = root.Opt("orbit")) {
        orbit->AllowMembers({"distance", "Xspeed", "Yspeed", "yMinLimit", "yMaxLimit"});
        OrbitCameraTuning& o = c.orbit;
        Read(*orbit, "distance", o.distance, 0, 50);
        Read(*orbit, "Xspeed", o.Xspeed, 0, 100);
        Read(*orbit, "Yspeed", o.Yspeed, 0, 100);
        Read(*orbit, "yMinLimit", o.yMinLimit, -89.9f, 89.9f);
        Read(*orbit, "yMaxLimit", o.yMaxLimit, -89.9f, 89.9f);
        // Each limit can pass its own range and still cross the other, so the pair is compared
        // after both reads. The comparison includes defaults: a file that sets one limit is
        // checked against the default of the other. A minimum of 40 with a maximum of 20 fails;
        // equal limits pass.
        if (o.yMaxLimit < o.yMinLimit) {
            // The error points at a member the file really contains: yMaxLimit if present,
            // otherwise yMinLimit, which must then be the one that was set.
            if (auto max = orbit->Opt("yMaxLimit")) max->Fail("must not be below yMinLimit");
            (*orbit)["yMinLimit"].Fail("must not be above yMaxLimit");
        }
    }
    if (auto shakes = root.Opt("shakes")) {
        shakes->AllowMembers({"light", "hard"});
        HapticTuning& h = c.haptics;
        ReadShake(*shakes, "light", h.LightShakeMagnitude, h.LightShakeRoughness, h.LightShakeFadeIn,
                  h.LightShakeFadeOut);
        ReadShake(*shakes, "hard", h.HardShakeMagnitude, h.HardShakeRoughness, h.HardShakeFadeIn,
                  h.HardShakeFadeOut);
    }
    if (auto fade = root.Opt("fade")) {
        fade->AllowMembers({"Color1", "Color2", "StartingFadeTime", "EndingFadeTime"});
        FadeTuning& f = c.fade;
        ReadColor(*fade, "Color1", f.Color1);
        ReadColor(*fade, "Color2", f.Color2);
        Read(*fade, "StartingFadeTime", f.StartingFadeTime, 0, kMaxFadeTime);
        Read(*fade, "EndingFadeTime", f.EndingFadeTime, 0, kMaxFadeTime);
    }
    return c;
}

// The cast limits the assignment to the inherited tuning, so the component's other state is left
// as it was.
void CameraContent::ApplyTo(CameraMovement& m) const {
    static_cast<CameraMovementTuning&>(m) = movement;
}

void CameraContent::ApplyTo(OrbitCamera& o) const {
    static_cast<OrbitCameraTuning&>(o) = orbit;
}

// Replaces the whole tuning, so values set on the component earlier are lost even where the file
// omitted them; adjustments in code belong after this call.
void CameraContent::ApplyTo(HapticManager& h) const {
    static_cast<HapticTuning&>(h) = haptics;
}

void CameraContent::ApplyTo(Fade& f) const {
    static_cast<FadeTuning&>(f) = fade;
}

}  // namespace pf
