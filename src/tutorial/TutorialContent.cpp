/*
 * Reads the tutorial's texts, delays, positions and flick settings into a TutorialTables, checking
 * each value against its range as it is read. The island's radius comes before the positions,
 * because OnIsland measures each of them against it. The checks on list lengths matter to
 * TutorialManager, which indexes these lists without checking them again.
 */
#include "tutorial/TutorialContent.h"

#include <cmath>

#include "engine/content/ContentDir.h"
#include "engine/content/JsonView.h"

namespace pf {

namespace {
constexpr float kMaxDelay = 10;

Vec3 OnIsland(const JsonView& v, float radius) {
    const Vec3 p = v.Vec3(-20, 20);
    // Only the horizontal distance from the centre counts, not the height: x 3 and z 4 give 5,
    // which passes a radius of 5 and fails one of 4.
    if (std::hypot(p.x, p.z) > radius) v.Fail("lies off the island");
    return p;
}
}  // namespace

TutorialTables LoadTutorialTables(ContentDir& dir) {
    JsonView root = dir.Load("tutorial.json");
    // A new member has to be named here as well as read below.
    root.AllowMembers({"about", "texts", "delays", "Ypos", "ScaleDelay", "islandRadius", "PlayerPos1",
                       "PlayerPos", "PlayerPos3", "EnemyObj1Pos", "EnemyPos2", "EnemyPos22", "EnemyObj3Pos",
                       "EnemyObj3Pos1", "characterPawnOffsetScale", "camera", "flick"});
    TutorialTables t;
    JsonView texts = root["texts"];
    if (texts.NonEmptyList().size() != 6) texts.Fail("must hold the six steps' texts");
    // The order of the list decides the step: the first text goes to T1 and the sixth to T6.
    std::string* out[] = {&t.T1, &t.T2, &t.T3, &t.T4, &t.T5, &t.T6};
    for (size_t i = 0; i < 6; ++i) {
        *out[i] = texts[i].NonEmptyString();
        // The size is counted in bytes, so a letter that takes two bytes in UTF-8 counts twice.
        if (out[i]->size() > 120) texts[i].Fail("is longer than 120 characters");
    }
    JsonView delays = root["delays"];
    if (delays.NonEmptyList().size() != 6) delays.Fail("must hold the six steps' delays");
    float* d[] = {&t.delay1, &t.delay2, &t.delay3, &t.delay4, &t.delay5, &t.delay6};
    for (size_t i = 0; i < 6; ++i) *d[i] = delays[i].Float(0, kMaxDelay);
    // The fall height must be below 0, the level of the island's top, or a piece resting there
    // would count as fallen.
    t.Ypos = root["Ypos"].Float(-10, -0.1f);
    t.ScaleDelay = root["ScaleDelay"].Float(0, kMaxDelay);
    t.islandRadius = root["islandRadius"].Float(2, 12);
    const float r = t.islandRadius;
    t.PlayerPos1 = OnIsland(root["PlayerPos1"], r);
    t.PlayerPos = OnIsland(root["PlayerPos"], r);
    t.PlayerPos3 = OnIsland(root["PlayerPos3"], r);
    t.EnemyObj1Pos = OnIsland(root["EnemyObj1Pos"], r);
    t.EnemyPos2 = OnIsland(root["EnemyPos2"], r);
    t.EnemyPos22 = OnIsland(root["EnemyPos22"], r);
    // The order matters: the first entry is the king's place.
    for (JsonView p : root["EnemyObj3Pos"].NonEmptyList()) t.EnemyObj3Pos.push_back(OnIsland(p, r));
    for (JsonView p : root["EnemyObj3Pos1"].NonEmptyList()) t.EnemyObj3Pos1.push_back(OnIsland(p, r));
    // One set of pieces is built from the first list and later placed by index from either, so a
    // shorter second list would be read past its end.
    JsonView::RequireSameLength({root["EnemyObj3Pos"], root["EnemyObj3Pos1"]});
    if (t.EnemyObj3Pos.size() > 6) root["EnemyObj3Pos"].Fail("has more than 6 pieces");
    // Read once here: the growth reads the table, never an empty one.
    JsonView scales = root["characterPawnOffsetScale"].NonEmptyList();
    if (scales.size() < 2) scales.Fail("must hold a scale for level 1 and at least one to grow to");
    for (JsonView s : scales) t.characterPawnOffsetScale.push_back(s.Vec3(0.2f, 4));
    JsonView cam = root["camera"];
    cam.AllowMembers({"position", "fov"});
    t.cameraPosition = cam["position"].Vec3(-50, 50);
    t.cameraFOV = cam.Get("fov", 55.f, 10, 120);
    JsonView f = root["flick"];
    f.AllowMembers({"MinimumForceMagnitude", "MaxTrajectorymagnitude", "AimMAXMagnitude", "MaxForceMagnitude",
                    "TrajectoryMultiplayer", "ShootSpeed", "DragonCollide", "pieceDrag", "ScaleSizeUpDelay",
                    "TextScaleFactor"});
    TutorialFlick& k = t.flick;
    k.MinimumForceMagnitude = f["MinimumForceMagnitude"].Float(0, 5);
    k.MaxTrajectorymagnitude = f["MaxTrajectorymagnitude"].Float(0.1f, 50);
    k.AimMAXMagnitude = f["AimMAXMagnitude"].Float(0, 10);
    // The pull is capped at this value, so a maximum of 0 would leave every shot without force.
    k.MaxForceMagnitude = f["MaxForceMagnitude"].Float(0.1f, 50);
    k.TrajectoryMultiplayer = f["TrajectoryMultiplayer"].Float(0.1f, 10);
    k.ShootSpeed = f["ShootSpeed"].Float(1, 1000);
    k.DragonCollide = f["DragonCollide"].Float(0, 50);
    k.pieceDrag = f["pieceDrag"].Float(0, 50);
    k.ScaleSizeUpDelay = f["ScaleSizeUpDelay"].Float(0, kMaxDelay);
    k.TextScaleFactor = f["TextScaleFactor"].Float(0.1f, 10);
    return t;
}

}  // namespace pf
