/*
 * Turns bonus.json into range-checked course data and hands it to the manager that plays the bonus
 * levels. Load reads the tuning, then the level numbers, then one course entry per number; Level
 * reads an entry's floor through Course before the pieces that must stand on it. A broken
 * placement, count or order rule is reported through Fail on the JSON value at fault. ApplyTo is
 * the separate last step, copying the finished content into a BonusMapManager.
 */
#include "bonus/BonusContent.h"

#include <cmath>
#include <string>

#include "bonus/BonusMapManager.h"
#include "engine/content/ContentDir.h"
#include "engine/content/JsonView.h"

namespace pf {

namespace {

constexpr int kMaxLevel = 500;
// The Fail messages below spell out this limit and the next three as digits, so a changed number
// needs its message changed too.
constexpr size_t kMaxCourses = 64;
constexpr size_t kMaxItems = 64;  // coins, and walls, per course
constexpr size_t kMaxPads = 8;
constexpr size_t kMaxPieces = 4;
constexpr float kMaxDelay = 10;
constexpr float kMaxCamera = 100;

// The floor is centred on the origin, so half its size bounds each side, and height is ignored.
// With width 10 and margin 0.3, x may run from -4.7 to 4.7. A margin above half the width leaves
// no valid spot.
bool OnFloor(const BonusCourseTemplate& c, Vec3 p, float margin) {
    return std::abs(p.x) <= c.width * 0.5f - margin && std::abs(p.z) <= c.length * 0.5f - margin;
}

BonusCourseTemplate Course(const JsonView& v) {
    v.AllowMembers({"about", "width", "length", "coins", "pads", "walls"});
    BonusCourseTemplate c;
    // Width and length come first because OnFloor reads them from c for every item below.
    c.width = v["width"].Float(2, 40);
    c.length = v["length"].Float(4, 80);
    if (auto coins = v.Opt("coins")) {
        for (JsonView item : coins->List()) {
            item.AllowMembers({"position", "itemDiamonds"});
            CollectBonusItemData d;
            d.position = item["position"].Vec3(-40, 40);
            d.itemDiamonds = item["itemDiamonds"].Int(1, 1000);
            if (!OnFloor(c, d.position, 0)) item["position"].Fail("lies off the course floor");
            c.coins.push_back(d);
        }
        if (c.coins.size() > kMaxItems) coins->Fail("has more than 64 coins");
    }
    // At least one pad is required, while coins and walls may be left out and then stay empty.
    for (JsonView pad : v["pads"].NonEmptyList()) {
        pad.AllowMembers({"position", "radius"});
        BonusPadData d;
        d.position = pad["position"].Vec3(-40, 40);
        d.radius = pad["radius"].Float(0.3f, 5);
        // Half the radius as margin lets a pad overhang the edge by up to half its radius: on a
        // floor 10 wide, a pad of radius 2 may sit at x = 4 and reach to 6.
        if (!OnFloor(c, d.position, d.radius * 0.5f)) pad["position"].Fail("lies off the course floor");
        c.pads.push_back(d);
    }
    if (c.pads.size() > kMaxPads) v["pads"].Fail("has more than 8 pads");
    if (auto walls = v.Opt("walls")) {
        for (JsonView wall : walls->List()) {
            wall.AllowMembers({"position", "size"});
            BonusWallData d;
            d.position = wall["position"].Vec3(-40, 40);
            d.size = wall["size"].Vec3(0.05f, 40);
            // Only the wall's centre is tested, so a long wall may stick out past the floor.
            if (!OnFloor(c, d.position, 0)) wall["position"].Fail("lies off the course floor");
            c.walls.push_back(d);
        }
        if (c.walls.size() > kMaxItems) walls->Fail("has more than 64 walls");
    }
    return c;
}

LevelGeneratorDataBonus Level(const JsonView& v) {
    v.AllowMembers({"About", "BonusMapPrefab", "playersPos", "shotCount", "pieceLevel", "camera"});
    LevelGeneratorDataBonus d;
    d.About = v.Get("About", "");
    // Must precede the pieces: their floor test uses this course's width and length.
    d.BonusMapPrefab = Course(v["BonusMapPrefab"]);
    for (JsonView p : v["playersPos"].NonEmptyList()) {
        p.AllowMembers({"position", "rotation", "scale"});
        GTransform t;
        t.position = p["position"].Vec3(-40, 40);
        t.rotation = p.Get("rotation", Vec3(0.f), -360, 360);
        // A scale that is present still has to be within range, though its value is dropped.
        if (p.Opt("scale")) p["scale"].Vec3(0, 100);  // carried, not read
        if (!OnFloor(d.BonusMapPrefab, t.position, 0.3f)) p["position"].Fail("lies off the course floor");
        d.playersPos.push_back(t);
    }
    if (d.playersPos.size() > kMaxPieces) v["playersPos"].Fail("has more than 4 pieces");
    d.shotCount = v["shotCount"].Int(1, 10);
    d.pieceLevel = v.Get("pieceLevel", 1, 1, 4);
    // Without a camera block the struct's own camera defaults stand; a block without fov gets 50.
    if (auto cam = v.Opt("camera")) {
        cam->AllowMembers({"position", "lookAt", "fov"});
        d.cameraPosition = (*cam)["position"].Vec3(-kMaxCamera, kMaxCamera);
        d.cameraLookAt = (*cam)["lookAt"].Vec3(-kMaxCamera, kMaxCamera);
        d.cameraFOV = cam->Get("fov", 50.f, 10, 120);
        // Equal points would leave the camera no direction to look in.
        if (d.cameraPosition == d.cameraLookAt) (*cam)["lookAt"].Fail("is where the camera stands");
    }
    return d;
}

// Each field's current value is passed as its own fallback, so a missing key keeps the default
// from BonusTuning. The odd spellings are the file's keys: a renamed or added one must match in
// the allowed list and in its read.
BonusTuning Tuning(const JsonView& v) {
    v.AllowMembers({"about",
                    "defaultMultiplierl",
                    "LessMultiplierl",
                    "MoreMultiplierl",
                    "PlayerReachedDrag",
                    "gameoverDelay",
                    "coinAnimaionDelay",
                    "doubleCoinDelay",
                    "doubleCoinAnimDelay",
                    "doubleCoinAnimGettingAfterDelay",
                    "TryAgainDelay",
                    "ContinueDelay",
                    "confettiDelay",
                    "FullWinparticledelay",
                    "turnoffafterdelay",
                    "ZooomInFOVIncrementBonus",
                    "ZooomOutFOVIncrementBonus",
                    "ZooomInFOVIncrementBonusDelay",
                    "ZooomOutFOVIncrementBonusDelay",
                    "ShotForce",
                    "AimMAXMagnitude",
                    "minimumVelocity",
                    "pieceDrag",
                    "fallenBelow",
                    "longestShot"});
    BonusTuning t;
    t.defaultMultiplierl = v.Get("defaultMultiplierl", t.defaultMultiplierl, 1, 100);
    t.LessMultiplierl = v.Get("LessMultiplierl", t.LessMultiplierl, 1, 100);
    t.MoreMultiplierl = v.Get("MoreMultiplierl", t.MoreMultiplierl, 1, 100);
    t.PlayerReachedDrag = v.Get("PlayerReachedDrag", t.PlayerReachedDrag, 0, 100);
    // The field serves as both fallback and target, and all delays share the range 0 to kMaxDelay.
    auto delay = [&](const char* name, float& field) { field = v.Get(name, field, 0, kMaxDelay); };
    delay("gameoverDelay", t.gameoverDelay);
    delay("coinAnimaionDelay", t.coinAnimaionDelay);
    delay("doubleCoinDelay", t.doubleCoinDelay);
    delay("doubleCoinAnimDelay", t.doubleCoinAnimDelay);
    delay("doubleCoinAnimGettingAfterDelay", t.doubleCoinAnimGettingAfterDelay);
    delay("TryAgainDelay", t.TryAgainDelay);
    delay("ContinueDelay", t.ContinueDelay);
    delay("confettiDelay", t.confettiDelay);
    delay("FullWinparticledelay", t.FullWinparticledelay);
    delay("turnoffafterdelay", t.turnoffafterdelay);
    delay("ZooomInFOVIncrementBonusDelay", t.ZooomInFOVIncrementBonusDelay);
    delay("ZooomOutFOVIncrementBonusDelay", t.ZooomOutFOVIncrementBonusDelay);
    t.ZooomInFOVIncrementBonus = v.Get("ZooomInFOVIncrementBonus", t.ZooomInFOVIncrementBonus, -30, 30);
    t.ZooomOutFOVIncrementBonus = v.Get("ZooomOutFOVIncrementBonus", t.ZooomOutFOVIncrementBonus, -30, 30);
    t.ShotForce = v.Get("ShotForce", t.ShotForce, 0.01f, 100);
    t.AimMAXMagnitude = v.Get("AimMAXMagnitude", t.AimMAXMagnitude, 0, 10);
    t.minimumVelocity = v.Get("minimumVelocity", t.minimumVelocity, 0.001f, 5);
    t.pieceDrag = v.Get("pieceDrag", t.pieceDrag, 0, 50);
    t.fallenBelow = v.Get("fallenBelow", t.fallenBelow, -50, -0.1f);
    t.longestShot = v.Get("longestShot", t.longestShot, 1, 120);
    return t;
}

}  // namespace

BonusContent BonusContent::Load(ContentDir& dir) {
    JsonView root = dir.Load("bonus.json");
    root.AllowMembers({"about", "tuning", "BonusLevelList", "BonusLevelData"});
    BonusContent c;
    if (auto t = root.Opt("tuning")) c.tuning = Tuning(*t);
    JsonView list = root["BonusLevelList"].List();
    for (JsonView n : list) {
        const int level = n.Int(1, kMaxLevel);
        // Numbers must rise strictly, which also rules out duplicates: 5, 12, 12 fails at the
        // third. The empty test comes first because back() needs an element.
        if (!c.BonusLevelList.empty() && level <= c.BonusLevelList.back())
            n.Fail("must be above the level number before it");
        c.BonusLevelList.push_back(level);
    }
    JsonView data = root["BonusLevelData"].List();
    // The two lists pair by index: course i belongs to level number i.
    JsonView::RequireSameLength({list, data});
    if (data.size() > kMaxCourses) data.Fail("has more than 64 courses");
    for (JsonView course : data) c.BonusLevelData.push_back(Level(course));
    return c;
}

void BonusContent::ApplyTo(BonusMapManager& m) const {
    // The cast picks out the manager's BonusTuning base, so this assignment replaces the tuning
    // fields and leaves the rest of the manager alone.
    static_cast<BonusTuning&>(m) = tuning;
    m.BonusLevelList = BonusLevelList;
    m.BonusLevelData = BonusLevelData;
}

}  // namespace pf
