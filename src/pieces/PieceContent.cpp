#include "pieces/PieceContent.h"

#include "engine/content/ContentDir.h"
#include "engine/physics/Layers.h"
#include "pieces/PieceTables.h"

namespace pf {

namespace {

std::vector<Vec3> Vectors(const JsonView& list) {
    std::vector<Vec3> out;
    for (JsonView v : list.NonEmptyList()) out.push_back(v.Vec3());
    return out;
}

std::vector<float> Floats(const JsonView& list, float min) {
    std::vector<float> out;
    for (JsonView v : list.NonEmptyList()) out.push_back(v.Float(min));
    return out;
}

std::vector<StoneCharacteristics> Stones(const JsonView& list) {
    std::vector<StoneCharacteristics> out;
    for (JsonView v : list.NonEmptyList())
        out.push_back({v.Get("About", ""), v["Mass"].Float(0.01f, 1000), v["SpeedMultiplier"].Float(0, 100)});
    return out;
}

std::vector<PieceMaterial> Materials(const JsonView& list) {
    std::vector<PieceMaterial> out;
    for (JsonView v : list.NonEmptyList())
        out.push_back({v["staticFriction"].Float(0, 10), v["dynamicFriction"].Float(0, 10), v["bounciness"].Float(0, 1)});
    return out;
}

// Tables read by piece level need a row for every level from the king to the top.
void RequireLevels(const JsonView& list, int levels) {
    if (int(list.size()) < levels)
        list.Fail("must have an entry for every level 0 to " + std::to_string(levels - 1) + ", got " +
                  std::to_string(list.size()));
}

uint32_t Mask(const JsonView& names) {
    uint32_t mask = 0;
    for (JsonView n : names.List()) {
        int layer = LayerMask::NameToLayer(n.NonEmptyString());
        if (layer < 0) n.Fail("must name a layer, got \"" + n.String() + "\"");
        mask |= LayerMask::Bit(layer);
    }
    return mask;
}

std::vector<DragAIClass> DragAI(const JsonView& rows, int levels) {
    std::vector<DragAIClass> out;
    for (JsonView r : rows.NonEmptyList()) {
        DragAIClass d;
        d.LevelName = r.Get("LevelName", "");
        d.LevelIndex = r["LevelIndex"].Int(0);
        auto pair = [](const JsonView& v) {
            DragMinMaxClass m{v["MinPower"].Float(0), v["MaxPower"].Float(0)};
            if (m.MaxPower < m.MinPower) v["MaxPower"].Fail("must not be below MinPower");
            return m;
        };
        RequireLevels(r["DragforceAI"].NonEmptyList(), levels);
        for (JsonView v : r["DragforceAI"]) d.DragforceAI.push_back(pair(v));
        d.DragforceAIBoss = pair(r["DragforceAIBoss"]);
        out.push_back(std::move(d));
    }
    return out;
}

}  // namespace

void LoadPieceTables(ContentDir& dir) {
    JsonView root = dir.Load("pieces.json");
    PieceTables t;
    t.pawnModelCount = root["pawnModelCount"].Int(2, 64);
    const int levels = t.pawnModelCount;
    t.isVideo = root.Get("isVideo", false);
    t.CharacterPawnsoffsetsScale = Vectors(root["CharacterPawnsoffsetsScale"]);
    const size_t models = t.CharacterPawnsoffsetsScale.size();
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
    if (t.Version1Indexes.empty()) RequireLevels(root["CharacterPawnsoffsetsScale"], levels);
    t.ScaleFactorAfterLastModelReached = root["ScaleFactorAfterLastModelReached"].Vec3();
    auto optionalVectors = [&](const char* key) {
        auto list = root.Opt(key);
        return list ? Vectors(*list) : std::vector<Vec3>{};
    };
    t.GameCharacterPawnsoffsetsRotation = optionalVectors("GameCharacterPawnsoffsetsRotation");
    t.GameAICharacterPawnsoffsetsRotation = optionalVectors("GameAICharacterPawnsoffsetsRotation");
    t.GameCharacterPawnsoffsetsStart = optionalVectors("GameCharacterPawnsoffsetsStart");
    t.GameCharacterPawnsoffsetsScale = optionalVectors("GameCharacterPawnsoffsetsScale");
    RequireLevels(root["CharacterLR"], levels);
    t.CharacterLR = Floats(root["CharacterLR"], 0);
    RequireLevels(root["CharacterTR"], levels);
    t.CharacterTR = Floats(root["CharacterTR"], 0);
    RequireLevels(root["CharacterPhysicsMats"], levels);
    t.CharacterPhysicsMats = Materials(root["CharacterPhysicsMats"]);
    t.CharacterPhysicsMatsShieldOn = Materials(root["CharacterPhysicsMatsShieldOn"]);
    RequireLevels(root["SizeUpEffectOffsetBasedOnLevel"], levels);
    t.SizeUpEffectOffsetBasedOnLevel = Vectors(root["SizeUpEffectOffsetBasedOnLevel"]);
    for (const char* key : {"StoneDetailsBasedOnStoneLevel", "FirstLevelPlayerStoneDetailsBasedOnStoneLevel",
                            "FirstLevelAIStoneDetailsBasedOnStoneLevel"})
        RequireLevels(root[key], levels);
    t.StoneDetailsBasedOnStoneLevel = Stones(root["StoneDetailsBasedOnStoneLevel"]);
    t.FirstLevelPlayerStoneDetailsBasedOnStoneLevel = Stones(root["FirstLevelPlayerStoneDetailsBasedOnStoneLevel"]);
    t.FirstLevelAIStoneDetailsBasedOnStoneLevel = Stones(root["FirstLevelAIStoneDetailsBasedOnStoneLevel"]);
    RequireLevels(root["killCoins"], levels);
    for (JsonView v : root["killCoins"]) t.killCoins.push_back(v.Int(0));
    PieceTables::Get() = std::move(t);
}

OpponentContent OpponentContent::Load(ContentDir& dir) {
    JsonView root = dir.Load("opponent.json");
    const int levels = PieceTables::Get().pawnModelCount;
    OpponentContent c;
    c.differenceLevels = root["differenceLevels"].Int(0, OpponentAI::MAX_LEVEL);
    c.onlyPlayerCanShoot = root.Get("onlyPlayerCanShoot", false);
    c.isFirstShoot = root.Get("isFirstShoot", false);
    c.firstShootPlaayerIndex = root.Get("firstShootPlaayerIndex", 0);
    c.gotocenter = root.Get("gotocenter", false);
    c.mintime = root.Get("mintime", 0.f);
    c.maxtime = root.Get("maxtime", 0.f);
    if (c.maxtime < c.mintime) root["maxtime"].Fail("must not be below mintime");
    c.DminX = root.Get("DminX", 0);
    c.DMaxX = root.Get("DMaxX", 0);
    c.DminZ = root.Get("DminZ", 0);
    c.DMaxZ = root.Get("DMaxZ", 0);
    c.layerMask = Mask(root["layerMask"]);
    c.wallLayer = Mask(root["wallLayer"]);
    for (JsonView r : root["LevelBasedAiProperties"].NonEmptyList()) {
        AIRankClass a;
        a.Level = r.Get("Level", "");
        a.LevelStartIndex = r["LevelStartIndex"].Int(0);
        a.DirecthitProbablity = r["DirecthitProbablity"].Float(0, 1);
        a.FlickAngleXZ = r["FlickAngleXZ"].Int(0, 1000);
        a.PowerMistakeProbablity = r["PowerMistakeProbablity"].Float(0, 1);
        a.MinShoot = r["MinShoot"].Int(0, 1000);
        a.MaxShoot = r["MaxShoot"].Int(0, 1000);
        if (a.MaxShoot < a.MinShoot) r["MaxShoot"].Fail("must not be below MinShoot");
        a.KingHitProbablity = r["KingHitProbablity"].Float(0, 1);
        a.KingAttackPlayer = r.Get("KingAttackPlayer", 0.5f);
        a.AIattackPlayerKing = r.Get("AIattackPlayerKing", 0.5f);
        a.RandomColorSelectionProbablity = r.Get("RandomColorSelectionProbablity", 0.5f);
        a.BombHitProbablity = r.Get("BombHitProbablity", 0.5f);
        c.LevelBasedAiProperties.push_back(std::move(a));
    }
    c.DragForce = DragAI(root["DragForce"], levels);
    c.NotSpecificDragForce = DragAI(root["NotSpecificDragForce"], levels);
    return c;
}

void OpponentContent::ApplyTo(OpponentAI& ai) const {
    ai.differenceLevels = differenceLevels;
    ai.onlyPlayerCanShoot = onlyPlayerCanShoot;
    ai.isFirstShoot = isFirstShoot;
    ai.firstShootPlaayerIndex = firstShootPlaayerIndex;
    ai.gotocenter = gotocenter;
    ai.mintime = mintime;
    ai.maxtime = maxtime;
    ai.DminX = DminX;
    ai.DMaxX = DMaxX;
    ai.DminZ = DminZ;
    ai.DMaxZ = DMaxZ;
    ai.layerMask = layerMask;
    ai.wallLayer = wallLayer;
    ai.LevelBasedAiProperties = LevelBasedAiProperties;
    ai.DragForce = DragForce;
    ai.NotSpecificDragForce = NotSpecificDragForce;
}

}  // namespace pf
