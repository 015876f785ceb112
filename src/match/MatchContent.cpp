/*
 * Reads the match tuning from match.json and lays it over a game manager. Load goes through the
 * file top to bottom, with the helpers turning drag and camera rows into structs, and holds every
 * number to a range as it is read. The result is a plain value that ApplyTo copies, so one loaded
 * content can be applied to more than one manager.
 */
#include "match/MatchContent.h"

#include "engine/content/ContentDir.h"
#include "match/GameManager.h"

namespace pf {

namespace {

// Ranges: a few times the shipped values, so authors have room, but bounded so no flick can
// reach an unplayable speed (the launch speed is the drag length x the force row x the piece's
// speed factor x one fixed step) and no camera row can turn the view inside out.
constexpr int kMaxGameLevel = 100000;
constexpr float kMaxDragForce = 300;  // shipped 58 to 74
constexpr float kMaxDamping = 20;     // shipped about 1 to 1.5 (1/s)

// Keeps the file's order and holds each entry to the same range.
std::vector<float> Floats(const JsonView& list, float min, float max) {
    std::vector<float> out;
    for (JsonView v : list.NonEmptyList()) out.push_back(v.Float(min, max));
    return out;
}

// Serves both the player's table and the computer's, which share one row layout.
std::vector<DragAmountClass> DragAmounts(const JsonView& rows) {
    std::vector<DragAmountClass> out;
    for (JsonView r : rows.NonEmptyList()) {
        r.AllowMembers({"LevelIndex", "DragAmountPlayer", "DragAmountPlayerBoss", "FireDragAmountPlayer",
                        "FireDragAmountPlayerBoss"});
        DragAmountClass d;
        d.LevelIndex = r["LevelIndex"].Int(0, kMaxGameLevel);
        d.DragAmountPlayer = Floats(r["DragAmountPlayer"], 0, kMaxDamping);
        d.DragAmountPlayerBoss = r["DragAmountPlayerBoss"].Float(0, kMaxDamping);
        d.FireDragAmountPlayer = Floats(r["FireDragAmountPlayer"], 0, kMaxDamping);
        d.FireDragAmountPlayerBoss = r["FireDragAmountPlayerBoss"].Float(0, kMaxDamping);
        // The plain and the fire list must pair up, so that one index fits both: three entries in
        // the first call for three in the second.
        JsonView::RequireSameLength({r["DragAmountPlayer"], r["FireDragAmountPlayer"]});
        out.push_back(std::move(d));
    }
    return out;
}

// Members read with a default may be left out and become 0 or an empty name; the others have no
// fallback.
Levelcamera CameraRow(const JsonView& r) {
    r.AllowMembers({"LevelName", "CameraRotateRadius", "MinXRot", "MaxXRot", "stage1Dist", "stage2Dist",
                    "Stage1Radius", "startViewDistance", "finalViewDistance", "nearClip", "farClip",
                    "fieldOfView"});
    Levelcamera l;
    l.LevelName = r.Get("LevelName", "");
    l.CameraRotateRadius = r["CameraRotateRadius"].Float(0.1f, 100);
    // Both tilt limits stop at 89 degrees, just short of looking straight up or down.
    l.MinXRot = r["MinXRot"].Float(-89, 89);
    l.MaxXRot = r["MaxXRot"].Float(-89, 89);
    // Equal limits pass, which holds the tilt at one angle.
    if (l.MaxXRot < l.MinXRot) r["MaxXRot"].Fail("must not be below MinXRot");
    l.stage1Dist = r.Get("stage1Dist", 0.f, 0, 200);
    l.stage2Dist = r.Get("stage2Dist", 0.f, 0, 200);
    l.Stage1Radius = r.Get("Stage1Radius", 0.f, 0, 100);
    l.startViewDistance = r["startViewDistance"].Float(0.1f, 200);
    l.finalViewDistance = r["finalViewDistance"].Float(0.1f, 200);
    l.nearClip = r["nearClip"].Float(0.01f, 10);
    l.farClip = r["farClip"].Float(0.02f, 5000);
    // The two ranges overlap between 0.02 and 10, so they alone do not keep the planes in order.
    // Equal values fail here too, as they would leave no depth to draw.
    if (l.farClip <= l.nearClip) r["farClip"].Fail("must be greater than nearClip");
    l.fieldOfView = r["fieldOfView"].Float(1, 179);
    return l;
}

}  // namespace

MatchContent MatchContent::Load(ContentDir& dir) {
    JsonView root = dir.Load("match.json");
    root.AllowMembers({"about", "StopSpeed", "MinimumForceMagnitude", "PerspectiveTrajectoryMultiplayer",
                       "MaxTrajectorymagnitude", "MaxForceMagnitude", "maxStreachingMagnitude", "DragForce",
                       "DragAmount", "AIDragAmount", "Levels"});
    MatchContent c;
    MatchTuning& t = c.tuning;
    t.StopSpeed = root["StopSpeed"].Float(0.001f, 1);
    t.MinimumForceMagnitude = root["MinimumForceMagnitude"].Float(0, 5);
    // This and the next three are optional: the current value of the field is passed as the
    // default, so a file without them keeps what MatchTuning starts with.
    t.PerspectiveTrajectoryMultiplayer =
        root.Get("PerspectiveTrajectoryMultiplayer", t.PerspectiveTrajectoryMultiplayer, 0, 5);
    t.MaxTrajectorymagnitude = root.Get("MaxTrajectorymagnitude", t.MaxTrajectorymagnitude, 0, 50);
    t.MaxForceMagnitude = root.Get("MaxForceMagnitude", t.MaxForceMagnitude, 0.01f, 30);
    t.maxStreachingMagnitude = root.Get("maxStreachingMagnitude", t.maxStreachingMagnitude, 0, 5);
    // The minimum's range is below the default cap, so only a written cap can fail this.
    if (t.MaxForceMagnitude <= t.MinimumForceMagnitude)
        root["MaxForceMagnitude"].Fail("must be greater than MinimumForceMagnitude");

    for (JsonView r : root["DragForce"].NonEmptyList()) {
        r.AllowMembers({"LevelName", "LevelIndex", "DragforcePlayer", "DragforcePlayerBoss"});
        DragClass d;
        d.LevelName = r.Get("LevelName", "");
        d.LevelIndex = r["LevelIndex"].Int(0, kMaxGameLevel);
        // The cap of 300 is about four times the highest shipped force of 74.
        d.DragforcePlayer = Floats(r["DragforcePlayer"], 0, kMaxDragForce);
        d.DragforcePlayerBoss = r["DragforcePlayerBoss"].Float(0, kMaxDragForce);
        t.DragForce.push_back(std::move(d));
    }
    t.DragAmount = DragAmounts(root["DragAmount"]);
    t.AIDragAmount = DragAmounts(root["AIDragAmount"]);

    // Each set becomes one entry in Levels, with its camera rows in file order.
    for (JsonView set : root["Levels"].NonEmptyList()) {
        set.AllowMembers({"about", "LevelCameraSetting"});
        CameraSettingclass s;
        s.about = set.Get("about", "");
        for (JsonView r : set["LevelCameraSetting"].NonEmptyList())
            s.LevelCameraSetting.push_back(CameraRow(r));
        t.Levels.push_back(std::move(s));
    }
    return c;
}

// The assignment goes through the MatchTuning base, so only the tuning fields are overwritten and
// the rest of the manager's state stays. The trajectory multiplier lies outside that copy and is
// set after it.
void MatchContent::ApplyTo(GameManager& gm) const {
    static_cast<MatchTuning&>(gm) = tuning;
    // The game starts in the perspective view.
    gm.TrajectoryMultiplayer = tuning.PerspectiveTrajectoryMultiplayer;
}

}  // namespace pf
