#include "levels/ArenaContent.h"

#include <cmath>
#include <cstdio>

#include "engine/content/ContentDir.h"
#include "levels/ArenaTables.h"

namespace pf {

namespace {

// The island's top face is the disc of its radius at the arena's height (see ArenaBuilder); a
// piece placed on it must have its centre over that disc, at most this high above it, so it
// lands inside the arena volume and a round can be decided.
constexpr float kMaxStandHeight = 2;
constexpr float kMaxCoordinate = 100;  // any authored position or offset, before the island test

std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", double(v));
    return buf;
}

// Empty when p stands on an island of radius r; else what is wrong.
std::string StandProblem(Vec3 p, const IslandSize& island) {
    if (p.y < 0) return "height " + Number(p.y) + " is below the island's top (0)";
    if (p.y > kMaxStandHeight)
        return "height " + Number(p.y) + " is more than " + Number(kMaxStandHeight) +
               " above the island's top";
    if (p.x * p.x + p.z * p.z > island.radius * island.radius)
        return Number(std::sqrt(p.x * p.x + p.z * p.z)) + " from the centre is off the " + island.name +
               " island (radius " + Number(island.radius) + ")";
    return {};
}

// Level one's pieces stand on whichever island is built, so on all of them.
void RequireOnEveryIsland(const JsonView& at, Vec3 p, const std::vector<IslandSize>& sizes) {
    for (const IslandSize& s : sizes)
        if (std::string problem = StandProblem(p, s); !problem.empty())
            at.Fail("must stand on the island: " + problem);
}

// A computer spot is moved by its map size's offset (and the rectangle's, on that map), and
// must then stand on that size's island.
void RequireSpotOnIslands(const JsonView& at, Vec3 p, const ArenaTables& t) {
    for (size_t m = 0; m < t.islandSizes.size(); ++m)
        for (bool rectangle : {false, true}) {
            const Vec3 placed = p + t.AIkingSpawnPositionsOffsetForMapSize[m] +
                                (rectangle ? t.AIkingSpawnPositionsOffsetForRectangle : Vec3(0.f));
            if (std::string problem = StandProblem(placed, t.islandSizes[m]); !problem.empty())
                at.Fail("must stand on the island: with the " + t.islandSizes[m].name + " offset" +
                        (rectangle ? " and the rectangle's" : "") + ", " + problem);
        }
}

}  // namespace

ArenaTables& ArenaTables::Get() {
    static ArenaTables tables;
    return tables;
}

void LoadArenaTables(ContentDir& dir) {
    JsonView root = dir.Load("arena.json");
    root.AllowMembers({"about", "islandSizes", "waterLevel", "level1PawnPos",
                       "level1BossPos", "AIkingSpawnPositionsOffsetForRectangle",
                       "AIkingSpawnPositionsOffsetForMapSize", "LevelPrefab", "playersSpwanPositions"});
    ArenaTables t;
    JsonView sizes = root["islandSizes"].NonEmptyList();
    if (sizes.size() != 4)
        sizes.Fail("must list the four sizes S, M, L and XL, got " + std::to_string(sizes.size()));
    for (JsonView s : sizes) {
        s.AllowMembers({"name", "radius", "height"});
        // The water slab under the island is 80 wide; the largest island leaves it a wide rim.
        t.islandSizes.push_back(
            {s["name"].NonEmptyString(), s["radius"].Float(1, 20), s["height"].Float(0.1f, 10)});
    }
    t.waterLevel = root["waterLevel"].Float(-10, -0.01f);

    for (JsonView p : root["level1PawnPos"].NonEmptyList()) {
        t.level1PawnPos.push_back(p.Vec3(-kMaxCoordinate, kMaxCoordinate));
        RequireOnEveryIsland(p, t.level1PawnPos.back(), t.islandSizes);
    }
    t.level1BossPos = root["level1BossPos"].Vec3(-kMaxCoordinate, kMaxCoordinate);
    RequireOnEveryIsland(root["level1BossPos"], t.level1BossPos, t.islandSizes);
    t.AIkingSpawnPositionsOffsetForRectangle =
        root.Get("AIkingSpawnPositionsOffsetForRectangle", Vec3(0.f), -kMaxCoordinate, kMaxCoordinate);
    JsonView offsets = root["AIkingSpawnPositionsOffsetForMapSize"].NonEmptyList();
    if (offsets.size() != 4)
        offsets.Fail("must have one offset per map size (4), got " + std::to_string(offsets.size()));
    for (JsonView o : offsets)
        t.AIkingSpawnPositionsOffsetForMapSize.push_back(o.Vec3(-kMaxCoordinate, kMaxCoordinate));

    JsonView layouts = root["LevelPrefab"].NonEmptyList();
    JsonView::RequireSameLength({layouts, root["playersSpwanPositions"]});
    for (JsonView l : layouts) {
        l.AllowMembers({"name", "sides"});
        SpawnLayout layout;
        layout.name = l.Get("name", "");
        int activeSides = 0;
        for (JsonView s : l["sides"].NonEmptyList()) {
            s.AllowMembers({"active", "spots"});
            SpawnSide side;
            side.active = s.Get("active", true);
            bool king = false;
            for (JsonView spot : s["spots"].List()) {
                spot.AllowMembers({"position", "yaw", "objectIndex", "active"});
                SpawnSpot p;
                p.position = spot["position"].Vec3(-kMaxCoordinate, kMaxCoordinate);
                RequireSpotOnIslands(spot["position"], p.position, t);
                p.yaw = spot.Get("yaw", p.yaw, -360, 360);
                p.objectIndex = spot["objectIndex"].Int(0, 63);
                p.active = spot.Get("active", true);
                if (p.active && p.objectIndex == 0) {
                    if (king) spot["objectIndex"].Fail("a side has one king; this is the second");
                    king = true;
                }
                side.spots.push_back(p);
            }
            if (side.active) {
                ++activeSides;
                if (!king) s["spots"].Fail("an active side needs a king (objectIndex 0)");
            }
            layout.sides.push_back(std::move(side));
        }
        if (activeSides == 0) l["sides"].Fail("must have at least one active side");
        t.LevelPrefab.push_back(std::move(layout));
    }
    size_t i = 0;
    for (JsonView s : root["playersSpwanPositions"]) {
        s.AllowMembers({"aiPlayers"});
        SpawnSkins skins;
        JsonView players = s["aiPlayers"].NonEmptyList();
        if (players.size() < t.LevelPrefab[i].sides.size())
            players.Fail("must have a skin for every side of layout " + std::to_string(i) + " (" +
                         std::to_string(t.LevelPrefab[i].sides.size()) + "), got " +
                         std::to_string(players.size()));
        for (JsonView p : players) {
            p.AllowMembers({"SkinIndex"});
            skins.aiPlayers.push_back({p["SkinIndex"].Int(0, 63)});
        }
        t.playersSpwanPositions.push_back(std::move(skins));
        ++i;
    }
    ArenaTables::Get() = std::move(t);
}

}  // namespace pf
