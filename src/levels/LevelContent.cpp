/*
 * Turns levels.json into the shared LevelTables. LoadLevelTables fills a local copy in the order
 * its parts depend on each other: round targets, barriers, island templates, lengths and offsets,
 * then the two level groups, whose indices are checked against what was read before. The finished
 * copy replaces the shared one at the end. CheckFormationFits runs later, over both finished
 * tables, and opens the JSON again only so that a failure can point at the entry concerned.
 */
#include "levels/LevelContent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/content/ContentDir.h"
#include "levels/ArenaTables.h"
#include "levels/LevelRounds.h"
#include "levels/LevelTables.h"

namespace pf {

namespace {

constexpr float kMaxCoordinate = 40;
constexpr int kMinTablesPerGroup = 5;  // levels past the end draw from the last five
// The position in this list is the barrier type number: the loader looks each key up in turn and
// stores its list at barriers[size][type], so a new order here would swap the types without an
// error.
constexpr const char* kTypeNames[kBarrierTypes] = {"box", "moving", "static", "destroyer"};
constexpr const char* kSizeNames[kMapSizes] = {"S", "M", "L", "XL"};

std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", double(v));
    return buf;
}

// Half extents of an island's footprint along x and z.
Vec2 HalfExtents(const IslandTemplate& t, const IslandSize& s) {
    return {s.radius * t.scaleX, s.radius * t.scaleZ};
}

// The edge counts as on, and p.y is ignored. The disc case is the ellipse equation: with half
// extents 3 by 3 the point (2, 2) gives 8/9 and passes while (3, 1) gives 10/9 and fails. A box of
// that size accepts both.
bool OnFootprint(const IslandTemplate& t, const IslandSize& s, Vec3 p) {
    const Vec2 h = HalfExtents(t, s);
    if (t.box) return std::abs(p.x) <= h.x && std::abs(p.z) <= h.y;
    return (p.x * p.x) / (h.x * h.x) + (p.z * p.z) / (h.y * h.y) <= 1;
}

BarrierPart ReadPart(const JsonView& v) {
    v.AllowMembers({"position", "size", "yaw", "mass", "destroyer", "mover", "speed", "isx", "minpos",
                    "maxpos", "spin"});
    BarrierPart p;
    p.position = v["position"].Vec3(-kMaxCoordinate, kMaxCoordinate);
    if (p.position.y < 0 || p.position.y > 2)
        v["position"].Fail("height must be 0 to 2 above the island's top");
    p.size = v["size"].Vec3(0.05f, 8);
    p.yaw = v.Get("yaw", 0.f, -360, 360);
    p.mass = v.Get("mass", 2.f, 0.1f, 100);
    p.destroyer = v.Get("destroyer", false);
    // Enum's index is cast directly, so the names must stay in the order of BarrierMover. Without
    // the member the part keeps None.
    if (std::optional<JsonView> m = v.Opt("mover"))
        p.mover = BarrierMover(m->Enum({"none", "FlatBoxAnim", "RotateMe"}));
    p.speed = v.Get("speed", 1.f, -20, 20);
    p.isx = v.Get("isx", true);
    p.minpos = v.Get("minpos", -1.f, -kMaxCoordinate, kMaxCoordinate);
    p.maxpos = v.Get("maxpos", 1.f, -kMaxCoordinate, kMaxCoordinate);
    // Only sliders need ordered ends. FlatBoxAnim tests minpos first, so with the ends swapped a
    // part would go to minpos and jitter there. A minpos of 2 with maxpos left at its default 1 is
    // rejected.
    if (p.mover == BarrierMover::FlatBoxAnim && p.minpos >= p.maxpos)
        v["maxpos"].Fail("must be above minpos (" + Number(p.minpos) + ")");
    p.spin = v.Get("spin", 90.f, -720, 720);
    return p;
}

// Reads one level as nested lists: islands, the sizes of each, the spawn layouts of each size.
// None of these may be empty, so element 0 exists at every depth. Needs t.MapLevelObject filled,
// since map indices are checked against its length.
LevelGeneratorDataManual ReadLevel(const JsonView& v, const LevelTables& t, const ArenaTables& arena) {
    v.AllowMembers(
        {"About", "isRandom", "levelmap", "levelmapbarrier", "levelmapFixedbarrier", "isFixedBarrierIndex"});
    LevelGeneratorDataManual l;
    l.About = v.Get("About", "");
    l.isRandom = v.Get("isRandom", false);
    l.isFixedBarrierIndex = v.Get("isFixedBarrierIndex", false);
    JsonView map = v["levelmap"].NonEmptyList();
    for (JsonView e : map) {
        e.AllowMembers({"LevelMapIndex", "isRandom", "LevelMapsSizePos"});
        ClassForMapItem item;
        item.LevelMapIndex = e["LevelMapIndex"].Index(t.MapLevelObject.size(), "MapLevelObject");
        item.isRandom = e.Get("isRandom", false);
        for (JsonView s : e["LevelMapsSizePos"].NonEmptyList()) {
            s.AllowMembers({"MapSizeIndex", "isRandom", "LevelMapPositions"});
            ClassForMapSize size;
            size.MapSizeIndex = s["MapSizeIndex"].Int(0, kMapSizes - 1);
            size.isRandom = s.Get("isRandom", false);
            for (JsonView p : s["LevelMapPositions"].NonEmptyList())
                size.LevelMapPositions.push_back(p.Index(arena.LevelPrefab.size(), "LevelPrefab"));
            item.LevelMapsSizePos.push_back(std::move(size));
        }
        l.levelmap.push_back(std::move(item));
    }
    // The flag picks which barrier list is required: the fixed one needs at least one type per
    // island, the pool at least one type in all. The other list may be absent or empty, but what
    // it holds is still range checked.
    if (l.isFixedBarrierIndex) {
        JsonView fixed = v["levelmapFixedbarrier"].NonEmptyList();
        if (fixed.size() < map.size())
            fixed.Fail("must have a barrier type for each of the " + std::to_string(map.size()) +
                       " islands, got " + std::to_string(fixed.size()));
        for (JsonView b : fixed) l.levelmapFixedbarrier.push_back(b.Int(0, kBarrierTypes - 1));
        if (std::optional<JsonView> pool = v.Opt("levelmapbarrier"))
            for (JsonView b : pool->List()) l.levelmapbarrier.push_back(b.Int(0, kBarrierTypes - 1));
    } else {
        for (JsonView b : v["levelmapbarrier"].NonEmptyList())
            l.levelmapbarrier.push_back(b.Int(0, kBarrierTypes - 1));
        if (std::optional<JsonView> fixed = v.Opt("levelmapFixedbarrier"))
            for (JsonView b : fixed->List()) l.levelmapFixedbarrier.push_back(b.Int(0, kBarrierTypes - 1));
    }
    return l;
}

// A level may not ask for more round wins than its chain has islands. Table i serves
// level i (table 0 the first level); the tables from n-5 to n-2 serve every level past n.
void CheckRoundsFit(const JsonView& group, const std::vector<LevelGeneratorDataManual>& tables,
                    const std::vector<LevelRoundClass>& rounds) {
    const int n = int(tables.size());
    auto need = [&](int level) { return LevelRounds::Target(rounds, level); };
    // The most wins asked at level n or later: the target at n, raised by rows that start after
    // it. With n = 12 and rows starting at 1, 10 and 20 for 3, 5 and 7 wins, need(12) is 5 and the
    // last row makes it 7.
    int needBeyond = need(n);
    for (const LevelRoundClass& r : rounds)
        if (r.startIndex > n) needBeyond = std::max(needBeyond, r.continousRound);
    for (int i = 0; i < n; ++i) {
        const int islands = int(tables[size_t(i)].levelmap.size());
        const int level = i == 0 ? 1 : i;
        int wins = need(level);
        std::string which = "level " + std::to_string(level);
        // With 8 tables these are tables 3 to 6, which must have islands enough for the later
        // levels as well as for their own; the larger need wins and is named in the message. The
        // last table answers only for its own level.
        if (i >= n - 5 && i <= n - 2 && needBeyond > wins) {
            wins = needBeyond;
            which = "the levels past " + std::to_string(n - 1);
        }
        if (wins > islands)
            group[size_t(i)]["levelmap"].Fail(which + " needs " + std::to_string(wins) +
                                              " round wins but the chain has " + std::to_string(islands) +
                                              " islands");
    }
}

std::vector<LevelGeneratorDataManual> ReadGroup(const JsonView& group, const LevelTables& t,
                                                const ArenaTables& arena) {
    group.List();
    if (group.size() < size_t(kMinTablesPerGroup))
        group.Fail("must have at least " + std::to_string(kMinTablesPerGroup) + " level tables, got " +
                   std::to_string(group.size()));
    std::vector<LevelGeneratorDataManual> out;
    for (JsonView l : group) out.push_back(ReadLevel(l, t, arena));
    // Runs after the loop because which tables serve the later levels depends on the full count.
    // t.RoundDetailsG4 must be filled by now: on an empty list LevelRounds::Target answers 3 for
    // every level.
    CheckRoundsFit(group, out, t.RoundDetailsG4);
    return out;
}

// How far inside the island's edge a formation spot must be: about a piece's radius.
constexpr float kFormationMargin = 0.5f;

}  // namespace

void CheckFormationFits(ContentDir& dir, const std::vector<Vec3>& spots) {
    const LevelTables& t = LevelTables::Get();
    const ArenaTables& arena = ArenaTables::Get();
    JsonView root = dir.Load("levels.json");
    for (size_t m = 0; m < t.MapLevelObject.size(); ++m) {
        const IslandTemplate& it = t.MapLevelObject[m];
        for (int s = 0; s < kMapSizes; ++s) {
            // A copy, so shrinking it leaves the arena's own size as loaded. OnFootprint
            // multiplies the radius by the scale, so the margin is divided by it first: on a disc
            // of scale 1.5 the radius loses 0.333 and the reach loses 0.5.
            IslandSize inner = arena.islandSizes[size_t(s)];
            inner.radius -= kFormationMargin / std::max(it.scaleX, it.scaleZ);
            Vec3 k = t.kingSpawnPositionsOffsetForMapSize[size_t(s)] + t.SpwanPositionoffset;
            // The rectangle is known by its map item number, not by the template's box flag, so
            // the order of MapLevelObject matters.
            if (m == 2) k += t.kingSpawnPositionsOffsetForRectangle;
            for (const Vec3& spot : spots)
                if (!OnFootprint(it, inner, Vec3(spot.x, 0, spot.z) + k))
                    root["MapLevelObject"][m]["scale"].Fail(std::string("the home formation must fit the ") +
                                                            kSizeNames[s] + " island: the spot at (" +
                                                            Number(spot.x) + ", " + Number(spot.z) +
                                                            ") is off it or too near its edge");
        }
    }
}

LevelTables& LevelTables::Get() {
    static LevelTables tables;
    return tables;
}

void LoadLevelTables(ContentDir& dir) {
    const ArenaTables& arena = ArenaTables::Get();
    JsonView root = dir.Load("levels.json");
    root.AllowMembers({"about", "RoundDetailsG4", "MapLevelObject", "levelSizePosition", "barrierObjects",
                       "kingSpawnPositionsOffsetForMapSize", "kingSpawnPositionsOffsetForRectangle",
                       "SpwanPositionoffset", "bridgeScale", "bridgeYStartPosition", "levelStartPosition",
                       "cameraPositionoffset", "level1Center", "CharacterDaimondWinPointsG1",
                       "ManualLevelsGroup", "ManualLevelsGroupG1"});
    LevelTables t;

    JsonView rounds = root["RoundDetailsG4"].NonEmptyList();
    // LevelRounds::Target takes the last row at or below the level, so order decides. With rows 1,
    // 10 and 20, level 12 gets row 10; were 10 listed after 20, level 25 would get it too.
    rounds.RequireRising("startIndex", 0, 500);
    for (JsonView r : rounds) {
        r.AllowMembers({"About", "startIndex", "continousRound"});
        t.RoundDetailsG4.push_back(
            {r.Get("About", ""), r["startIndex"].Int(0, 500), r["continousRound"].Int(1, 20)});
    }

    for (JsonView b : root["barrierObjects"].NonEmptyList()) {
        b.AllowMembers({"name", "parts"});
        BarrierObject o;
        o.name = b.Get("name", "");
        for (JsonView p : b["parts"].NonEmptyList()) o.parts.push_back(ReadPart(p));
        t.barrierObjects.push_back(std::move(o));
    }

    JsonView templates = root["MapLevelObject"].NonEmptyList();
    JsonView::RequireSameLength({templates, root["levelSizePosition"]});
    for (JsonView m : templates) {
        m.AllowMembers({"name", "shape", "scale", "offset", "barriers"});
        IslandTemplate it;
        it.name = m.Get("name", "");
        it.box = m["shape"].Enum({"disc", "box"}) == 1;
        // Never narrower than the size's disc: every spawn spot checked against it fits.
        JsonView scale = m["scale"].List();
        if (scale.size() != 2) scale.Fail("must be [x, z], got " + std::to_string(scale.size()) + " numbers");
        it.scaleX = scale[0].Float(1, 2);
        it.scaleZ = scale[1].Float(1, 2);
        // A disc gets a cylinder collider with a single radius, taken from scaleX, so a differing
        // scaleZ would have no effect on it.
        if (!it.box && it.scaleX != it.scaleZ) scale.Fail("a disc scales alike along x and z");
        it.offset = m.Get("offset", Vec3(0.f), -kMaxCoordinate, kMaxCoordinate);
        JsonView sizes = m["barriers"].List();
        if (sizes.size() != kMapSizes)
            sizes.Fail("must list the barriers of the four sizes S, M, L and XL, got " +
                       std::to_string(sizes.size()));
        for (int s = 0; s < kMapSizes; ++s) {
            JsonView bySize = sizes[size_t(s)];
            bySize.AllowMembers({"box", "moving", "static", "destroyer"});
            std::vector<std::vector<int>> types;
            for (int type = 0; type < kBarrierTypes; ++type) {
                // Every size needs at least one barrier of each type, because the saved type may
                // ask for any of them when the island is entered.
                JsonView list = bySize[kTypeNames[type]].NonEmptyList();
                std::vector<int> ids;
                for (JsonView id : list) {
                    const int i = id.Index(t.barrierObjects.size(), "barrierObjects");
                    // A barrier may fit the XL island and not the S one, so the test runs for each
                    // size that lists it. It looks at the part's position, not at the extent of
                    // its box.
                    for (const BarrierPart& part : t.barrierObjects[size_t(i)].parts)
                        if (!OnFootprint(it, arena.islandSizes[size_t(s)], part.position))
                            id.Fail(std::string("barrier \"") + t.barrierObjects[size_t(i)].name +
                                    "\" must stand on the " + kSizeNames[s] + " island");
                    ids.push_back(i);
                }
                types.push_back(std::move(ids));
            }
            it.barriers.push_back(std::move(types));
        }
        t.MapLevelObject.push_back(std::move(it));
    }

    size_t item = 0;
    for (JsonView m : root["levelSizePosition"]) {
        m.AllowMembers({"LevelName", "levelMapsSizes", "levelMapsSpeed"});
        levelArmyMap a;
        a.LevelName = m.Get("LevelName", "");
        JsonView lengths = m["levelMapsSizes"].List();
        JsonView speeds = m["levelMapsSpeed"].List();
        if (lengths.size() != kMapSizes)
            lengths.Fail("must have one length per map size (4), got " + std::to_string(lengths.size()));
        JsonView::RequireSameLength({lengths, speeds});
        for (int s = 0; s < kMapSizes; ++s) {
            const float len = lengths[size_t(s)].Float(2, 60);
            // The length must cover the whole island from edge to edge: radius 3 and scaleZ 1.5
            // give a half extent of 4.5, so anything under 9 is refused.
            const float need = 2 * HalfExtents(t.MapLevelObject[item], arena.islandSizes[size_t(s)]).y;
            if (len < need)
                lengths[size_t(s)].Fail("must be at least the island's length along z (" + Number(need) +
                                        ")");
            a.levelMapsSizes.push_back(len);
            a.levelMapsSpeed.push_back(speeds[size_t(s)].Float(0.2f, 20));
        }
        t.levelSizePosition.push_back(std::move(a));
        ++item;
    }

    JsonView kings = root["kingSpawnPositionsOffsetForMapSize"].List();
    if (kings.size() != kMapSizes)
        kings.Fail("must have one offset per map size (4), got " + std::to_string(kings.size()));
    for (JsonView k : kings) t.kingSpawnPositionsOffsetForMapSize.push_back(k.Vec3(-5, 5));
    t.kingSpawnPositionsOffsetForRectangle =
        root.Get("kingSpawnPositionsOffsetForRectangle", Vec3(0.f), -5, 5);
    t.SpwanPositionoffset = root.Get("SpwanPositionoffset", Vec3(0.f), -5, 5);
    t.bridgeScale = root["bridgeScale"].Vec3(0.1f, 30);
    t.bridgeYStartPosition = root.Get("bridgeYStartPosition", -1.f, -10, 0);
    t.levelStartPosition = root["levelStartPosition"].Vec3(-kMaxCoordinate, kMaxCoordinate);
    t.cameraPositionoffset = root.Get("cameraPositionoffset", Vec3(0.f), -kMaxCoordinate, kMaxCoordinate);
    t.level1Center = root.Get("level1Center", t.level1Center, -kMaxCoordinate, kMaxCoordinate);
    for (JsonView c : root["CharacterDaimondWinPointsG1"].NonEmptyList())
        t.CharacterDaimondWinPointsG1.push_back(c.Int(0, 100000));

    // Both groups are checked against the templates and the one list of round targets already in
    // t.
    t.ManualLevelsGroup = ReadGroup(root["ManualLevelsGroup"], t, arena);
    t.ManualLevelsGroupG1 = ReadGroup(root["ManualLevelsGroupG1"], t, arena);
    LevelTables::Get() = std::move(t);
}

}  // namespace pf
