/*
 * Turns the two JSON files into typed tables, checking key names, ranges, list lengths and row
 * order on the way in, so that mistakes surface at load rather than in a match. LoadPieceTables
 * comes first, because its level count sets how long the per-level lists of both files must be. It
 * publishes the result through PieceTables::Get(), while OpponentContent::Load returns its result
 * by value and ApplyTo copies that onto an opponent. The small readers at the top each convert one
 * list or row and report a problem at the JSON value that caused it.
 */
#include "pieces/PieceContent.h"

#include "engine/content/ContentDir.h"
#include "engine/physics/Layers.h"
#include "pieces/OpponentAI.h"
#include "pieces/PieceTables.h"

namespace pf {

namespace {

// Ranges: a few times the shipped values, so authors have room, but bounded so a piece keeps
// a size that fits on an island and a speed that a round can end with.
constexpr float kMaxScale = 5;         // piece and model scales, shipped 1 to 1.5
constexpr float kMaxOffset = 10;       // model and effect offsets, in world units
// Applied with both signs, so a rotation may be written anywhere from -360 to 360.
constexpr float kMaxAngle = 360;       // degrees
constexpr float kMaxSpeedFactor = 3;   // shipped 0.9 to 1.17
constexpr int kMaxGameLevel = 100000;  // game level a row starts at
constexpr int kMaxCoins = 1000000;

std::vector<Vec3> Vectors(const JsonView& list, float min, float max) {
    std::vector<Vec3> out;
    for (JsonView v : list.NonEmptyList()) out.push_back(v.Vec3(min, max));
    return out;
}

std::vector<float> Floats(const JsonView& list, float min, float max) {
    std::vector<float> out;
    for (JsonView v : list.NonEmptyList()) out.push_back(v.Float(min, max));
    return out;
}

// About is optional text for authors. Mass starts at 0.05 because a moving body needs a mass above
// zero, while a speed factor of 0 is accepted.
std::vector<StoneCharacteristics> Stones(const JsonView& list) {
    std::vector<StoneCharacteristics> out;
    for (JsonView v : list.NonEmptyList()) {
        v.AllowMembers({"About", "Mass", "SpeedMultiplier"});
        out.push_back(
            {v.Get("About", ""), v["Mass"].Float(0.05f, 50), v["SpeedMultiplier"].Float(0, kMaxSpeedFactor)});
    }
    return out;
}

std::vector<PieceMaterial> Materials(const JsonView& list) {
    std::vector<PieceMaterial> out;
    for (JsonView v : list.NonEmptyList()) {
        v.AllowMembers({"staticFriction", "dynamicFriction", "bounciness"});
        out.push_back({v["staticFriction"].Float(0, 10), v["dynamicFriction"].Float(0, 10),
                       v["bounciness"].Float(0, 1)});
    }
    return out;
}

// Tables read by piece level need a row for every level from the king to the top.
void RequireLevels(const JsonView& list, int levels) {
    // A longer list passes. With 8 levels, 7 entries fail with "every level 0 to 7, got 7", and 9
    // entries are accepted.
    if (int(list.size()) < levels)
        list.Fail("must have an entry for every level 0 to " + std::to_string(levels - 1) + ", got " +
                  std::to_string(list.size()));
}

// Folds layer names into a bit set, one bit per layer. A name listed twice sets the same bit again
// and changes nothing, and the order of names has no effect.
uint32_t Mask(const JsonView& names) {
    uint32_t mask = 0;
    for (JsonView n : names.List()) {
        int layer = LayerMask::NameToLayer(n.NonEmptyString());
        // A negative index means the name is unknown. It has to stop here, since it can't be
        // turned into a bit.
        if (layer < 0) n.Fail("must name a layer, got " + JsonView::Quoted(n.String()));
        mask |= LayerMask::Bit(layer);
    }
    return mask;
}

// A power pair of the opponent's shot: a factor on its aim vector, which the shot caps anyway.
DragMinMaxClass PowerPair(const JsonView& v) {
    v.AllowMembers({"MinPower", "MaxPower"});
    DragMinMaxClass m{v["MinPower"].Float(0, 5), v["MaxPower"].Float(0, 5)};
    // Equal values pass and give a fixed power instead of a range.
    if (m.MaxPower < m.MinPower) v["MaxPower"].Fail("must not be below MinPower");
    return m;
}

// Reads one power table. Each row covers a span of game levels, from its LevelIndex up to the next
// row's, and holds one power pair per piece level plus a separate pair for the boss.
std::vector<DragAIClass> DragAI(const JsonView& rows, int levels) {
    std::vector<DragAIClass> out;
    for (JsonView r : rows.NonEmptyList()) {
        r.AllowMembers({"LevelName", "LevelIndex", "DragforceAI", "DragforceAIBoss"});
        DragAIClass d;
        d.LevelName = r.Get("LevelName", "");
        d.LevelIndex = r["LevelIndex"].Int(0, kMaxGameLevel);
        // Looked up as the last row starting at or below a level: a row out of order would
        // hide the rows between.
        if (!out.empty() && d.LevelIndex <= out.back().LevelIndex)
            r["LevelIndex"].Fail("must be above the row before's, " + std::to_string(out.back().LevelIndex));
        // The pairs are stored by position, so the entry at index 3 belongs to piece level 3. A
        // short list would leave the top levels without a pair of their own.
        RequireLevels(r["DragforceAI"].NonEmptyList(), levels);
        for (JsonView v : r["DragforceAI"]) d.DragforceAI.push_back(PowerPair(v));
        d.DragforceAIBoss = PowerPair(r["DragforceAIBoss"]);
        out.push_back(std::move(d));
    }
    return out;
}

// Two optional members that bound a random draw: the upper one must not be below the lower.
template <class T>
void RequireOrder(const JsonView& obj, const char* minKey, T min, const char* maxKey, T max) {
    // The values passed in may be defaults, so the blame goes to a member the author really wrote.
    // With mintime 3 and no maxtime, the default maximum 0 is below 3 and the error lands on
    // mintime. With DMaxX -5 and no DminX, it lands on DMaxX.
    if (!(max < min)) return;
    if (auto m = obj.Opt(maxKey)) m->Fail(std::string("must not be below ") + minKey);
    obj[minKey].Fail(std::string("must not be above ") + maxKey);
}

// Reads one difficulty row. Members read with brackets have no default here, while those read
// through Get fall back to the value AIRankClass starts with. The order of rows is the caller's
// check, as one row can't see its neighbours.
AIRankClass Rank(const JsonView& r) {
    r.AllowMembers({"Level", "LevelStartIndex", "DirecthitProbablity", "FlickAngleXZ",
                    "PowerMistakeProbablity", "MinShoot", "MaxShoot", "KingHitProbablity", "KingAttackPlayer",
                    "AIattackPlayerKing", "RandomColorSelectionProbablity", "BombHitProbablity"});
    AIRankClass a;
    a.Level = r.Get("Level", "");
    a.LevelStartIndex = r["LevelStartIndex"].Int(0, kMaxGameLevel);
    a.DirecthitProbablity = r["DirecthitProbablity"].Float(0, 1);
    // Aim error added to a shot vector of about 100 to 115.
    a.FlickAngleXZ = r["FlickAngleXZ"].Int(0, 100);
    a.PowerMistakeProbablity = r["PowerMistakeProbablity"].Float(0, 1);
    // Percentages of the shot power.
    a.MinShoot = r["MinShoot"].Int(0, 200);
    a.MaxShoot = r["MaxShoot"].Int(0, 200);
    // Equal bounds are allowed and pin the power to one percentage.
    if (a.MaxShoot < a.MinShoot) r["MaxShoot"].Fail("must not be below MinShoot");
    a.KingHitProbablity = r["KingHitProbablity"].Float(0, 1);
    a.KingAttackPlayer = r.Get("KingAttackPlayer", a.KingAttackPlayer, 0, 1);
    a.AIattackPlayerKing = r.Get("AIattackPlayerKing", a.AIattackPlayerKing, 0, 1);
    a.RandomColorSelectionProbablity =
        r.Get("RandomColorSelectionProbablity", a.RandomColorSelectionProbablity, 0, 1);
    a.BombHitProbablity = r.Get("BombHitProbablity", a.BombHitProbablity, 0, 1);
    return a;
}

}  // namespace

// Everything is read into a local table and moved into the shared one as the last step, so an
// error halfway leaves no mix of old and new values. The level count and the model scales are read
// early because later checks depend on them.
void LoadPieceTables(ContentDir& dir) {
    JsonView root = dir.Load("pieces.json");
    root.AllowMembers({"about",
                       "pawnModelCount",
                       "isVideo",
                       "Version1Indexes",
                       "Version2Indexes",
                       "CharacterPawnsoffsetsScale",
                       "ScaleFactorAfterLastModelReached",
                       "GameCharacterPawnsoffsetsRotation",
                       "GameAICharacterPawnsoffsetsRotation",
                       "GameCharacterPawnsoffsetsStart",
                       "GameCharacterPawnsoffsetsScale",
                       "CharacterLR",
                       "CharacterTR",
                       "CharacterPhysicsMats",
                       "CharacterPhysicsMatsShieldOn",
                       "SizeUpEffectOffsetBasedOnLevel",
                       "StoneDetailsBasedOnStoneLevel",
                       "FirstLevelPlayerStoneDetailsBasedOnStoneLevel",
                       "FirstLevelAIStoneDetailsBasedOnStoneLevel",
                       "killCoins"});
    PieceTables t;
    // At least 2 leaves room for the king at level 0 and one pawn level above it.
    t.pawnModelCount = root["pawnModelCount"].Int(2, 64);
    const int levels = t.pawnModelCount;
    t.isVideo = root.Get("isVideo", false);
    t.CharacterPawnsoffsetsScale = Vectors(root["CharacterPawnsoffsetsScale"], 0.05f, kMaxScale);
    // The number of scale rows is the number of models, so it bounds the values in the index maps
    // below. With 6 rows, a map entry may be 0 to 5.
    const size_t models = t.CharacterPawnsoffsetsScale.size();
    // An absent map yields an empty vector, which GiveMeModelIndexes takes to mean that the level
    // is the model index. A map that is present must cover each level, and several levels may
    // share a model.
    auto indexes = [&](const char* key) {
        std::vector<int> out;
        if (auto list = root.Opt(key)) {
            RequireLevels(list->NonEmptyList(), levels);
            for (JsonView v : *list) out.push_back(v.Index(models, "CharacterPawnsoffsetsScale"));
        }
        return out;
    };
    t.Version1Indexes = indexes("Version1Indexes");
    t.Version2Indexes = indexes("Version2Indexes");
    // Without this map, levels index the scales directly, so the scales themselves need a row per
    // level. With a map, fewer models than levels are fine.
    if (t.Version1Indexes.empty()) RequireLevels(root["CharacterPawnsoffsetsScale"], levels);
    // Growth per level past the last model.
    t.ScaleFactorAfterLastModelReached = root["ScaleFactorAfterLastModelReached"].Vec3(0, 1);
    // An absent key gives an empty table, which PieceTables::At answers with its fallback value. A
    // key that is present must still hold at least one entry.
    auto optionalVectors = [&](const char* key, float min, float max) {
        auto list = root.Opt(key);
        return list ? Vectors(*list, min, max) : std::vector<Vec3>{};
    };
    t.GameCharacterPawnsoffsetsRotation =
        optionalVectors("GameCharacterPawnsoffsetsRotation", -kMaxAngle, kMaxAngle);
    t.GameAICharacterPawnsoffsetsRotation =
        optionalVectors("GameAICharacterPawnsoffsetsRotation", -kMaxAngle, kMaxAngle);
    t.GameCharacterPawnsoffsetsStart =
        optionalVectors("GameCharacterPawnsoffsetsStart", -kMaxOffset, kMaxOffset);
    t.GameCharacterPawnsoffsetsScale = optionalVectors("GameCharacterPawnsoffsetsScale", 0.05f, kMaxScale);
    // Aim-line and trail widths.
    RequireLevels(root["CharacterLR"], levels);
    t.CharacterLR = Floats(root["CharacterLR"], 0, 5);
    RequireLevels(root["CharacterTR"], levels);
    t.CharacterTR = Floats(root["CharacterTR"], 0, 5);
    RequireLevels(root["CharacterPhysicsMats"], levels);
    t.CharacterPhysicsMats = Materials(root["CharacterPhysicsMats"]);
    t.CharacterPhysicsMatsShieldOn = Materials(root["CharacterPhysicsMatsShieldOn"]);
    RequireLevels(root["SizeUpEffectOffsetBasedOnLevel"], levels);
    t.SizeUpEffectOffsetBasedOnLevel =
        Vectors(root["SizeUpEffectOffsetBasedOnLevel"], -kMaxOffset, kMaxOffset);
    // The three stone tables are checked for length before any of them is read, as each is looked
    // up by piece level.
    for (const char* key : {"StoneDetailsBasedOnStoneLevel", "FirstLevelPlayerStoneDetailsBasedOnStoneLevel",
                            "FirstLevelAIStoneDetailsBasedOnStoneLevel"})
        RequireLevels(root[key], levels);
    t.StoneDetailsBasedOnStoneLevel = Stones(root["StoneDetailsBasedOnStoneLevel"]);
    t.FirstLevelPlayerStoneDetailsBasedOnStoneLevel =
        Stones(root["FirstLevelPlayerStoneDetailsBasedOnStoneLevel"]);
    t.FirstLevelAIStoneDetailsBasedOnStoneLevel = Stones(root["FirstLevelAIStoneDetailsBasedOnStoneLevel"]);
    RequireLevels(root["killCoins"], levels);
    for (JsonView v : root["killCoins"]) t.killCoins.push_back(v.Int(0, kMaxCoins));
    // Replaces the whole struct, so the growth steps extraScaleForKing and extraScaleForQueenA,
    // which aren't read from the file, go back to 0.
    PieceTables::Get() = std::move(t);
}

OpponentContent OpponentContent::Load(ContentDir& dir) {
    JsonView root = dir.Load("opponent.json");
    root.AllowMembers({"about", "differenceLevels", "onlyPlayerCanShoot", "isFirstShoot",
                       "firstShootPlaayerIndex", "gotocenter", "mintime", "maxtime", "DminX", "DMaxX",
                       "DminZ", "DMaxZ", "layerMask", "wallLayer", "LevelBasedAiProperties", "DragForce",
                       "NotSpecificDragForce"});
    // Before LoadPieceTables has run this would be the struct's default of 8, and the power tables
    // would be checked against the wrong length if the file sets another count.
    const int levels = PieceTables::Get().pawnModelCount;
    OpponentContent c;
    OpponentTuning& t = c.tuning;
    // The upper bound is the opponent's own level limit, 500.
    t.differenceLevels = root["differenceLevels"].Int(0, OpponentAI::MAX_LEVEL);
    t.onlyPlayerCanShoot = root.Get("onlyPlayerCanShoot", t.onlyPlayerCanShoot);
    t.isFirstShoot = root.Get("isFirstShoot", t.isFirstShoot);
    t.firstShootPlaayerIndex = root.Get("firstShootPlaayerIndex", t.firstShootPlaayerIndex, 0, 63);
    t.gotocenter = root.Get("gotocenter", t.gotocenter);
    t.mintime = root.Get("mintime", t.mintime, 0, 10);
    t.maxtime = root.Get("maxtime", t.maxtime, 0, 10);
    // Checked after both reads, so that a written bound is also compared with the default of a
    // missing one. The two wander ranges below follow the same pattern.
    RequireOrder(root, "mintime", t.mintime, "maxtime", t.maxtime);
    // The aim animation's sideways wander, in shot-vector units.
    t.DminX = root.Get("DminX", t.DminX, -100, 100);
    t.DMaxX = root.Get("DMaxX", t.DMaxX, -100, 100);
    RequireOrder(root, "DminX", t.DminX, "DMaxX", t.DMaxX);
    t.DminZ = root.Get("DminZ", t.DminZ, -100, 100);
    t.DMaxZ = root.Get("DMaxZ", t.DMaxZ, -100, 100);
    RequireOrder(root, "DminZ", t.DminZ, "DMaxZ", t.DMaxZ);
    t.layerMask = Mask(root["layerMask"]);
    t.wallLayer = Mask(root["wallLayer"]);
    for (JsonView r : root["LevelBasedAiProperties"].NonEmptyList()) {
        // The row's own values are checked before its place in the list. Starts of 0, 20 and 50
        // pass, and level 35 then belongs to the row at 20. Starts of 0, 20 and 20 fail at the
        // third row, since the second could never be chosen.
        AIRankClass a = Rank(r);
        // The rank's row is the last one starting at or below it: starts must rise.
        if (!t.LevelBasedAiProperties.empty() &&
            a.LevelStartIndex <= t.LevelBasedAiProperties.back().LevelStartIndex)
            r["LevelStartIndex"].Fail("must be above the row before's, " +
                                      std::to_string(t.LevelBasedAiProperties.back().LevelStartIndex));
        t.LevelBasedAiProperties.push_back(std::move(a));
    }
    // Both power tables share one format and the same checks, but their rows may start at
    // different game levels.
    t.DragForce = DragAI(root["DragForce"], levels);
    t.NotSpecificDragForce = DragAI(root["NotSpecificDragForce"], levels);
    return c;
}

// The cast limits the assignment to the tuning base, so the opponent's live state, such as its
// target, timing and forcedRank, stays as it is. The tables are copied, which lets one loaded
// content serve several opponents.
void OpponentContent::ApplyTo(OpponentAI& ai) const {
    static_cast<OpponentTuning&>(ai) = tuning;
}

}  // namespace pf
