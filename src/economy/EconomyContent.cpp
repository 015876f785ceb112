/*
 * Turns economy.json into range-checked tables and copies them into the two managers that use
 * them. Load builds a complete EconomyContent or fails at the first bad value, so a half-read
 * table never reaches a manager. The ApplyTo overloads then hand the tables over unchanged and do
 * no checks of their own. Lists that belong together, such as a track's values and costs, are
 * matched by index, and Load is where their lengths are made to agree.
 */
#include "economy/EconomyContent.h"

#include <nlohmann/json.hpp>

#include "economy/SaveKeys.h"
#include "engine/content/ContentDir.h"
#include "engine/content/JsonView.h"
#include "engine/core/Log.h"

namespace pf {

namespace {

// Far enough below the int range that twenty amounts of this size still add up without wrapping.
constexpr int kMaxCoins = 100000000;

Vec4 Color(const JsonView& v) {
    // The count is tested before the four reads below index into the list; a colour without alpha,
    // with three items, fails here.
    if (v.size() != 4) v.Fail("must be a colour [r, g, b, a], got " + std::to_string(v.size()) + " items");
    return {v[0].Float(0, 1), v[1].Float(0, 1), v[2].Float(0, 1), v[3].Float(0, 1)};
}

template <class T>
void RequireNotFalling(const JsonView& list, const std::vector<T>& values) {
    // Equal neighbours pass: 100, 100, 250 is accepted, while 100, 90 fails at item 1. The values
    // must have been read from this same list in order, or the failure would point at the wrong
    // entry.
    for (size_t i = 1; i < values.size(); ++i)
        if (values[i] < values[i - 1]) list[i].Fail("must not be below the step before");
}

}  // namespace

EconomyContent EconomyContent::Load(const ContentDir& dir) {
    EconomyContent c;
    const JsonView root = dir.Load("economy.json");
    root.AllowMembers({"about", "diamondSetup", "coinRewardTextContinueString", "themeArrivingSystem",
                       "worlds", "upgrades"});

    const JsonView coins = root["diamondSetup"].NonEmptyList();
    for (JsonView row : coins) {
        row.AllowMembers({"About", "levelIndex", "coinValue"});
        c.diamondSetup.push_back(
            {row.Get("About", ""), row["levelIndex"].Int(0, 500), row["coinValue"].Int(0, kMaxCoins)});
    }
    coins.RequireRising("levelIndex", 0, 500);
    c.coinRewardTextContinueString = root["coinRewardTextContinueString"].String();

    // Worlds are read before the themes because each themeIndex is checked against their number.
    // Name and both colours are pushed in the same pass, so one index fits all three lists.
    const JsonView worlds = root["worlds"].NonEmptyList();
    for (JsonView w : worlds) {
        w.AllowMembers({"name", "bgColor", "fogColor"});
        c.worldNames.push_back(w["name"].NonEmptyString());
        c.WorldsBgColor.push_back(Color(w["bgColor"]));
        c.WorldsFogColor.push_back(Color(w["fogColor"]));
    }
    const JsonView themes = root["themeArrivingSystem"].NonEmptyList();
    for (JsonView row : themes) {
        row.AllowMembers({"About", "LevelIndex", "themeIndex", "colorIndex", "skinIndex"});
        themeSelection t;
        t.About = row.Get("About", "");
        t.LevelIndex = row["LevelIndex"].Int(0, 500);
        // Bounded by the worlds actually listed, so removing a world can make a theme row fail.
        // The colour and skin indices have only a fixed range here.
        t.themeIndex = row["themeIndex"].Index(worlds.size(), "worlds");
        t.colorIndex = row["colorIndex"].Int(0, 63);
        t.skinIndex = row["skinIndex"].Int(0, 63);
        c.themeArrivingSystem.push_back(t);
    }
    themes.RequireRising("LevelIndex", 0, 500);

    const JsonView up = root["upgrades"];
    up.AllowMembers({"DefualtStartPoints", "ExtraSharkPoints", "DragForceValue", "PointDragForce",
                     "DragForceAdditionFactor", "DragForceCostFactor", "DragForceAmount", "PointDragAmount",
                     "DragAmountAdditionFactor", "DragAmountCostFactor", "point"});
    c.DefualtStartPoints = up["DefualtStartPoints"].Int(0, kMaxCoins);
    c.ExtraSharkPoints = up["ExtraSharkPoints"].Int(0, kMaxCoins);
    // Each row names a track's two JSON lists and holds references to the matching vectors in c,
    // so the loop below fills the result directly and both tracks get the same checks. Swapping
    // two references would load one track's steps into the other.
    struct TrackRead {
        const char* values;
        const char* costs;
        float start;
        std::vector<float>& outValues;
        std::vector<int>& outCosts;
    } tracks[] = {
        {"DragForceValue", "PointDragForce", save::DefualtStartDragForce, c.DragForceValue, c.PointDragForce},
        {"DragForceAmount", "PointDragAmount", save::DefualtStartDragAmount, c.DragForceAmount,
         c.PointDragAmount}};
    for (TrackRead& t : tracks) {
        const JsonView values = up[t.values].NonEmptyList(), costs = up[t.costs].NonEmptyList();
        // Step i takes its value from one list and its cost from the other, so a missing entry in
        // either must fail before they are paired.
        JsonView::RequireSameLength({values, costs});
        // The lower bound keeps every step's value above zero, whereas a cost may be 0.
        for (JsonView v : values) t.outValues.push_back(v.Float(0.01f, 1000.f));
        for (JsonView v : costs) t.outCosts.push_back(v.Int(0, kMaxCoins));
        // Runs after both lists are filled, since it compares each step with the one before.
        RequireNotFalling(values, t.outValues);
        RequireNotFalling(costs, t.outCosts);
        // Step 0 is where a fresh install starts, which the saved default already says.
        if (t.outValues[0] != t.start)
            values[0].Fail(Str("must be the starting value ", t.start, ", got ", values[0].Json().dump()));
    }
    c.DragForceAdditionFactor = up["DragForceAdditionFactor"].Float(0.f, 100.f);
    c.DragAmountAdditionFactor = up["DragAmountAdditionFactor"].Float(0.f, 100.f);
    c.DragForceCostFactor = up["DragForceCostFactor"].Int(0, kMaxCoins);
    c.DragAmountCostFactor = up["DragAmountCostFactor"].Int(0, kMaxCoins);
    for (JsonView v : up["point"].NonEmptyList()) c.point.push_back(v.Int(0, kMaxCoins));
    return c;
}

// Assignment replaces what the manager held, so applying the content again does not append rows
// twice.
void EconomyContent::ApplyTo(ScoreManager& score) const {
    score.diamondSetup = diamondSetup;
    score.coinRewardTextContinueString = coinRewardTextContinueString;
}

// Copies everything the points manager takes from the content; worldNames stays behind. A track's
// values and costs must be handed over together, or its steps would be paired with costs from
// another table.
void EconomyContent::ApplyTo(pointsManager& p) const {
    p.themeArrivingSystem = themeArrivingSystem;
    p.WorldsBgColor = WorldsBgColor;
    p.WorldsFogColor = WorldsFogColor;
    p.DefualtStartPoints = DefualtStartPoints;
    p.ExtraSharkPoints = ExtraSharkPoints;
    p.DragForceValue = DragForceValue;
    p.PointDragForce = PointDragForce;
    p.DragForceAmount = DragForceAmount;
    p.PointDragAmount = PointDragAmount;
    p.DragForceAdditionFactor = DragForceAdditionFactor;
    p.DragAmountAdditionFactor = DragAmountAdditionFactor;
    p.DragForceCostFactor = DragForceCostFactor;
    p.DragAmountCostFactor = DragAmountCostFactor;
    p.point = point;
}

}  // namespace pf
