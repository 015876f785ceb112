#include "levels/ArenaContent.h"

#include "engine/content/ContentDir.h"
#include "levels/ArenaTables.h"

namespace pf {

ArenaTables& ArenaTables::Get() {
    static ArenaTables tables;
    return tables;
}

void LoadArenaTables(ContentDir& dir) {
    JsonView root = dir.Load("arena.json");
    ArenaTables t;
    JsonView sizes = root["islandSizes"].NonEmptyList();
    if (sizes.size() != 4) sizes.Fail("must list the four sizes S, M, L and XL, got " + std::to_string(sizes.size()));
    for (JsonView s : sizes)
        t.islandSizes.push_back({s["name"].NonEmptyString(), s["radius"].Float(1, 100), s["height"].Float(0.1f, 100)});
    t.waterLevel = root["waterLevel"].Float(-100, -0.01f);
    for (JsonView r : root["roundsPerLevel"].NonEmptyList()) t.roundsPerLevel.push_back(r.Int(1, 100));
    if (t.roundsPerLevel.empty()) t.roundsPerLevel = {1};
    for (JsonView p : root["level1PawnPos"].NonEmptyList()) t.level1PawnPos.push_back(p.Vec3());
    t.level1BossPos = root["level1BossPos"].Vec3();
    t.AIkingSpawnPositionsOffsetForRectangle = root.Get("AIkingSpawnPositionsOffsetForRectangle", Vec3(0.f));
    JsonView offsets = root["AIkingSpawnPositionsOffsetForMapSize"].NonEmptyList();
    if (offsets.size() != 4) offsets.Fail("must have one offset per map size (4), got " + std::to_string(offsets.size()));
    for (JsonView o : offsets) t.AIkingSpawnPositionsOffsetForMapSize.push_back(o.Vec3());

    JsonView layouts = root["LevelPrefab"].NonEmptyList();
    JsonView::RequireSameLength({layouts, root["playersSpwanPositions"]});
    for (JsonView l : layouts) {
        SpawnLayout layout;
        layout.name = l.Get("name", "");
        int activeSides = 0;
        for (JsonView s : l["sides"].NonEmptyList()) {
            SpawnSide side;
            side.active = s.Get("active", true);
            bool king = false;
            for (JsonView spot : s["spots"].List()) {
                SpawnSpot p;
                p.position = spot["position"].Vec3();
                p.yaw = spot.Get("yaw", 180.f);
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
        SpawnSkins skins;
        JsonView players = s["aiPlayers"].NonEmptyList();
        if (players.size() < t.LevelPrefab[i].sides.size())
            players.Fail("must have a skin for every side of layout " + std::to_string(i) + " (" +
                         std::to_string(t.LevelPrefab[i].sides.size()) + "), got " + std::to_string(players.size()));
        for (JsonView p : players) skins.aiPlayers.push_back({p["SkinIndex"].Int(0, 63)});
        t.playersSpwanPositions.push_back(std::move(skins));
        ++i;
    }
    ArenaTables::Get() = std::move(t);
}

}  // namespace pf
