/*
 * Turns powers.json into tuning structs, checking ranges, names and list sizes on the way, then
 * copies those structs onto the live components. Load builds a complete PowerContent first and the
 * ApplyTo overloads run separately, so content that fails to load never leaves a component half
 * filled.
 */
#include "match/PowerContent.h"

#include <algorithm>

#include "engine/content/ContentDir.h"

namespace pf {

namespace {

// The limits' numbers are also written out in the Fail messages below, so change both together.
constexpr size_t kMaxParts = 24;    // per set
constexpr float kMaxOffset = 1.5f;  // from the piece centre; a piece is under 1 wide
constexpr size_t kMaxSets = 64;     // piece levels
constexpr int kMaxPrice = 1000000;

// The order of the list is the key: InstantiateParts uses the piece level as the index and clamps
// it, so with three sets a level 7 piece breaks into set 2. The list must not be empty, since that
// function throws no fragments without a set.
std::vector<DestructionObjectClass> Sets(const JsonView& list) {
    std::vector<DestructionObjectClass> out;
    for (JsonView s : list.NonEmptyList()) {
        s.AllowMembers({"about", "Objects", "Positions"});
        DestructionObjectClass d;
        for (JsonView o : s["Objects"].NonEmptyList()) {
            std::string name = o.NonEmptyString();
            const auto& known = PowerContent::FragmentTemplates();
            // ShapeIndex falls back to template 0 for a name it doesn't know, so a misspelling let
            // through here would quietly be drawn as a FragmentChip.
            if (std::find(known.begin(), known.end(), name) == known.end())
                o.Fail("is not a fragment template (FragmentChip, FragmentWedge or FragmentSliver)");
            d.Objects.push_back(std::move(name));
        }
        for (JsonView p : s["Positions"].NonEmptyList())
            d.Positions.push_back(p.Vec3(-kMaxOffset, kMaxOffset));
        // Objects[i] and Positions[i] describe one fragment. InstantiateParts would put a fragment
        // without a position at the piece centre, so the lengths are matched here. This also makes
        // the size limit below cover both lists.
        JsonView::RequireSameLength({s["Objects"], s["Positions"]});
        if (d.Objects.size() > kMaxParts) s["Objects"].Fail("has more than 24 fragments");
        out.push_back(std::move(d));
    }
    if (out.size() > kMaxSets) list.Fail("has more than 64 sets");
    return out;
}

// The power-shot look: per piece level, the materials of the model's parts.
PlayersObjectMaterial PowerShotLook(const JsonView& look) {
    look.AllowMembers({"about", "playerMaterial"});
    PlayersObjectMaterial out;
    for (JsonView level : look["playerMaterial"].NonEmptyList()) {
        level.AllowMembers({"about", "mats"});
        playerMaterials m;
        for (JsonView mat : level["mats"].NonEmptyList()) {
            mat.AllowMembers({"about", "color", "emissive", "specular", "rim"});
            // Colours and factors are all held to 0..1. The order of the materials matters, as
            // each entry dresses one part of the model and the last repeats for further parts.
            m.mats.push_back({mat["color"].Vec3(0, 1), mat["emissive"].Vec3(0, 1),
                              mat["specular"].Float(0, 1), mat["rim"].Float(0, 1)});
        }
        if (m.mats.size() > 8) level["mats"].Fail("has more than 8 materials");
        out.playerMaterial.push_back(std::move(m));
    }
    if (out.playerMaterial.size() > kMaxSets) look["playerMaterial"].Fail("has more than 64 levels");
    return out;
}

}  // namespace

const std::vector<std::string>& PowerContent::FragmentTemplates() {
    // Derived once from kFragmentTemplates, so a template added there is accepted here with no
    // second list to update. Being static, the vector outlives the returned reference.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const FragmentTemplate& t : kFragmentTemplates) n.emplace_back(t.name);
        return n;
    }();
    return names;
}

PowerContent PowerContent::Load(ContentDir& dir) {
    JsonView root = dir.Load("powers.json");
    root.AllowMembers({"about", "AiTurnBackToorignalDelay", "CharacterPeseObject", "AICharacterPeseObject",
                       "shop", "playerPowerShotMat"});
    PowerContent c;
    c.tuning.AiTurnBackToorignalDelay = root["AiTurnBackToorignalDelay"].Float(0, 5);
    c.tuning.CharacterPeseObject = Sets(root["CharacterPeseObject"]);
    c.tuning.AICharacterPeseObject = Sets(root["AICharacterPeseObject"]);
    c.tuning.playerPowerShotMat = PowerShotLook(root["playerPowerShotMat"]);

    JsonView shop = root["shop"];
    shop.AllowMembers(
        {"about", "SwordStartPrice", "ShieldStartPrice", "SwordActivatedLevel", "shieldsActivatedLevel"});
    // One start price per price group (the ad variant's 1, 2, 3).
    auto groups = [](const JsonView& v, int& g1, int& g2, int& g3) {
        // The length is checked before indexing, so v[0] to v[2] exist. A list of 100, 150, 200
        // gives group 1 a price of 100 and group 3 a price of 200.
        if (v.NonEmptyList().size() != 3) v.Fail("must hold the start prices of groups 1, 2 and 3");
        g1 = v[0].Int(1, kMaxPrice);
        g2 = v[1].Int(1, kMaxPrice);
        g3 = v[2].Int(1, kMaxPrice);
    };
    ShopPowerTuning& s = c.shop;
    groups(shop["SwordStartPrice"], s.SwordStartPriceG1, s.SwordStartPriceG2, s.SwordStartPriceG3);
    groups(shop["ShieldStartPrice"], s.ShieldStartPriceG1, s.ShieldStartPriceG2, s.ShieldStartPriceG3);
    // The same 1 to 500 range that MatchHooks::ScoreCurrentLevel clamps the saved level to.
    s.SwordActivatedLevel = shop["SwordActivatedLevel"].Int(1, 500);
    s.shieldsActivatedLevel = shop["shieldsActivatedLevel"].Int(1, 500);
    return c;
}

void PowerContent::ApplyTo(PowerShootBreak& p) const {
    // Assigns only the PowerShootTuning base, so live fragments and the component's own fields,
    // such as ObjectSclaeDownTime, are kept. puckbreakBreakPrefab isn't read by Load, so its
    // default replaces whatever name p held.
    static_cast<PowerShootTuning&>(p) = tuning;
}

void PowerContent::ApplyTo(ShopPowers& s) const {
    static_cast<ShopPowerTuning&>(s) = shop;
}

}  // namespace pf
