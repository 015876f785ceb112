#include "match/MatchContent.h"

#include "engine/content/ContentDir.h"
#include "match/GameManager.h"

namespace pf {

namespace {

std::vector<float> Floats(const JsonView& list, float min) {
    std::vector<float> out;
    for (JsonView v : list.NonEmptyList()) out.push_back(v.Float(min));
    return out;
}

std::vector<DragAmountClass> DragAmounts(const JsonView& rows) {
    std::vector<DragAmountClass> out;
    for (JsonView r : rows.NonEmptyList()) {
        DragAmountClass d;
        d.LevelIndex = r["LevelIndex"].Int(0);
        d.DragAmountPlayer = Floats(r["DragAmountPlayer"], 0);
        d.DragAmountPlayerBoss = r["DragAmountPlayerBoss"].Float(0);
        d.FireDragAmountPlayer = Floats(r["FireDragAmountPlayer"], 0);
        d.FireDragAmountPlayerBoss = r["FireDragAmountPlayerBoss"].Float(0);
        JsonView::RequireSameLength({r["DragAmountPlayer"], r["FireDragAmountPlayer"]});
        out.push_back(std::move(d));
    }
    return out;
}

}  // namespace

MatchContent MatchContent::Load(ContentDir& dir) {
    JsonView root = dir.Load("match.json");
    MatchContent c;
    c.StopSpeed = root["StopSpeed"].Float(0.0001f, 10);
    c.MinimumForceMagnitude = root["MinimumForceMagnitude"].Float(0);
    c.PerspectiveTrajectoryMultiplayer = root.Get("PerspectiveTrajectoryMultiplayer", 1.f);
    c.MaxTrajectorymagnitude = root.Get("MaxTrajectorymagnitude", 10.f);
    c.MaxForceMagnitude = root.Get("MaxForceMagnitude", 10.f);
    c.maxStreachingMagnitude = root.Get("maxStreachingMagnitude", 0.5f);
    if (c.MaxForceMagnitude <= c.MinimumForceMagnitude)
        root["MaxForceMagnitude"].Fail("must be greater than MinimumForceMagnitude");

    for (JsonView r : root["DragForce"].NonEmptyList()) {
        DragClass d;
        d.LevelName = r.Get("LevelName", "");
        d.LevelIndex = r["LevelIndex"].Int(0);
        d.DragforcePlayer = Floats(r["DragforcePlayer"], 0);
        d.DragforcePlayerBoss = r["DragforcePlayerBoss"].Float(0);
        c.DragForce.push_back(std::move(d));
    }
    c.DragAmount = DragAmounts(root["DragAmount"]);
    c.AIDragAmount = DragAmounts(root["AIDragAmount"]);

    for (JsonView set : root["Levels"].NonEmptyList()) {
        CameraSettingclass s;
        s.about = set.Get("about", "");
        for (JsonView r : set["LevelCameraSetting"].NonEmptyList()) {
            Levelcamera l;
            l.LevelName = r.Get("LevelName", "");
            l.CameraRotateRadius = r["CameraRotateRadius"].Float(0.1f);
            l.MinXRot = r["MinXRot"].Float(-89, 89);
            l.MaxXRot = r["MaxXRot"].Float(-89, 89);
            if (l.MaxXRot < l.MinXRot) r["MaxXRot"].Fail("must not be below MinXRot");
            l.stage1Dist = r.Get("stage1Dist", 0.f);
            l.stage2Dist = r.Get("stage2Dist", 0.f);
            l.Stage1Radius = r.Get("Stage1Radius", 0.f);
            l.startViewDistance = r["startViewDistance"].Float(0.1f);
            l.finalViewDistance = r["finalViewDistance"].Float(0.1f);
            l.nearClip = r["nearClip"].Float(0.01f);
            l.farClip = r["farClip"].Float(0.02f);
            if (l.farClip <= l.nearClip) r["farClip"].Fail("must be greater than nearClip");
            l.fieldOfView = r["fieldOfView"].Float(1, 179);
            s.LevelCameraSetting.push_back(std::move(l));
        }
        c.Levels.push_back(std::move(s));
    }
    return c;
}

void MatchContent::ApplyTo(GameManager& gm) const {
    gm.StopSpeed = StopSpeed;
    gm.MinimumForceMagnitude = MinimumForceMagnitude;
    gm.PerspectiveTrajectoryMultiplayer = PerspectiveTrajectoryMultiplayer;
    gm.TrajectoryMultiplayer = PerspectiveTrajectoryMultiplayer;
    gm.MaxTrajectorymagnitude = MaxTrajectorymagnitude;
    gm.MaxForceMagnitude = MaxForceMagnitude;
    gm.maxStreachingMagnitude = maxStreachingMagnitude;
    gm.DragForce = DragForce;
    gm.DragAmount = DragAmount;
    gm.AIDragAmount = AIDragAmount;
    gm.Levels = Levels;
}

}  // namespace pf
