/*
 * Turns the home board's authored JSON into checked tables, then copies them into the running
 * board and the save data. Loading stops at the first bad value, so applying the tables repeats
 * none of the checks. The cells are read first because the level allowance, the starting pawns and
 * the king's spot are all checked against them. Piece levels, model tiers and kill coins come from
 * the piece tables, and the starting coins and unlocked count from the authored defaults, so both
 * must be loaded beforehand.
 */
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "economy/SaveKeys.h"
#include "engine/content/ContentDir.h"
#include "engine/content/JsonView.h"
#include "engine/core/Log.h"
#include "home/GridManager.h"
#include "home/HomeTables.h"
#include "pieces/PiecePrefabs.h"
#include "pieces/PieceTables.h"

namespace pf {

namespace {

constexpr int kMaxPrice = 100000000;
// Bounds the island radius as well as each authored coordinate and offset, before the finer island
// tests run.
constexpr float kMaxExtent = 100;
// As many cells as a fresh install may unlock; more would only make the pairwise checks below
// slow on a long list.
constexpr size_t kMaxCells = 64;

// Ignores height, so spacing and edge tests compare pieces as seen from above.
float FlatLength(Vec3 v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// A spot for a piece wholly on the island; cells lie on its top (y = 0).
Vec3 OnIsland(const JsonView& v, Vec3 offset, float islandRadius, float pieceRadius, bool onTop) {
    const Vec3 p = v.Vec3(-kMaxExtent, kMaxExtent);
    if (onTop && p.y != 0) v[1].Fail("must be 0 (the island top), got " + v[1].Json().dump());
    if (!(p.y >= 0 && p.y <= 2))
        v[1].Fail("must be between 0 and 2 above the island top, got " + v[1].Json().dump());
    // The whole piece must fit, not just its centre: on an island of radius 4, a piece of radius
    // 0.5 may stand at most 3.5 from the middle. The offset counts here because that is where the
    // piece ends up.
    if (FlatLength(p + offset) + pieceRadius > islandRadius)
        v.Fail(Str("must stand on the island: ", FlatLength(p), " from its centre plus ", pieceRadius,
                   " of pawn passes its radius ", islandRadius));
    // Returned without the offset, so whoever needs the final place must add it again.
    return p;
}

std::vector<PawnValueUpgradeClass> PriceSteps(const JsonView& rows) {
    std::vector<PawnValueUpgradeClass> out;
    for (JsonView r : rows.NonEmptyList()) {
        r.AllowMembers({"About", "LevelIndex", "IncreamentPrice"});
        out.push_back(
            {r.Get("About", ""), r["LevelIndex"].Int(0, 500), r["IncreamentPrice"].Int(0, kMaxPrice)});
    }
    rows.RequireRising("LevelIndex", 0, 500);
    return out;
}

// Tables read by model tier need an entry for every tier a level can have.
std::vector<Vec3> ByTier(const JsonView& list, int tiers, float min, float max) {
    // A longer list is accepted and kept whole; only a missing tier is an error, since later reads
    // index by tier.
    if (int(list.NonEmptyList().size()) < tiers)
        list.Fail(Str("must have an entry for every model tier 0 to ", tiers - 1, ", got ", list.size()));
    std::vector<Vec3> out;
    for (JsonView v : list) out.push_back(v.Vec3(min, max));
    return out;
}

// Highest tier worn by any level, plus one, as tiers count from 0: levels on tiers 0, 1, 1 and 2
// give 3. Level 0, the king, is included.
int TierCount() {
    const PieceTables& t = PieceTables::Get();
    int tiers = 0;
    for (int level = 0; level < t.pawnModelCount; ++level)
        tiers = std::max(tiers, t.GiveMeModelIndexes(level) + 1);
    return tiers;
}

}  // namespace

HomeTables HomeTables::Load(const ContentDir& dir) {
    HomeTables h;
    const AuthoredDefaults& authored = Authored();
    const int topLevel = PieceTables::Get().topLevel();

    h.grid.TotalCoin = authored.TotalCoin;
    h.grid.UnLockGridCount = authored.UnLockGridCount;

    const JsonView root = dir.Load("home.json");
    root.AllowMembers({"about", "islandRadius", "AvailableGrids", "AvailableGridbasedonlevel", "PawnGrids",
                       "Gridoffset", "kingPosition", "KingRotation", "radius", "ScaleFactor",
                       "pawnUpgradeSettings", "GridUpgradeSettings", "CharacterPawnsoffsetsStart",
                       "CharacterPawnsoffsetsGridScale", "MergeEffectParticlesoffset", "modelAlternatives",
                       "pawnEffectPrefab"});
    h.islandRadius = root["islandRadius"].Float(1, kMaxExtent);
    h.radius = root["radius"].Float(0.05f, 5);

    // Read before the cells, whose island test needs it.
    h.Gridoffset = root["Gridoffset"].Vec3(-kMaxExtent, kMaxExtent);
    const JsonView cells = root["AvailableGrids"].NonEmptyList();
    if (cells.size() > kMaxCells)
        cells.Fail(Str("must have at most ", kMaxCells, " cells, got ", cells.size()));
    for (size_t i = 0; i < cells.size(); ++i) {
        // Compared with the earlier cells only, so each pair is tested once. The shared offset
        // cancels out in the difference and is left out; cells exactly two pawn radii apart pass.
        const Vec3 p = OnIsland(cells[i], h.Gridoffset, h.islandRadius, kPuckRadius, true);
        for (size_t j = 0; j < i; ++j)
            if (FlatLength(p - h.grid.AvailableGrids[j]) < 2 * kPuckRadius)
                cells[i].Fail(Str("must be apart from cell ", j, ": two pawns there would overlap"));
        h.grid.AvailableGrids.push_back(p);
    }
    const int cellCount = int(h.grid.AvailableGrids.size());
    // Guarantees that each cell unlocked at first exists, which the starting pawns below rely on.
    if (authored.UnLockGridCount > cellCount)
        cells.Fail(Str("must have at least the ", authored.UnLockGridCount,
                       " cells data/board.json unlocks at first (UnLockGridCount), got ", cellCount));

    const JsonView allowance = root["AvailableGridbasedonlevel"].NonEmptyList();
    for (JsonView r : allowance) {
        r.AllowMembers({"levelIndex", "availableMaxGrid"});
        // Capped at the number of cells, so no level can allow a cell that isn't there.
        h.grid.AvailableGridbasedonlevel.push_back(
            {r["levelIndex"].Int(0, 500), r["availableMaxGrid"].Int(1, cellCount)});
    }
    allowance.RequireRising("levelIndex", 0, 500);
    if (h.grid.AvailableGridbasedonlevel[0].levelIndex > 1)
        allowance[0]["levelIndex"].Fail("must be 1 or less, so the first level has its allowance");
    // Equal neighbours pass: 4, 4, 6 is fine, while 6, 4 fails on its second row.
    for (size_t i = 1; i < allowance.size(); ++i)
        if (h.grid.AvailableGridbasedonlevel[i].availableMaxGrid <
            h.grid.AvailableGridbasedonlevel[i - 1].availableMaxGrid)
            allowance[i]["availableMaxGrid"].Fail(
                "must not be below the row before: unlocked cells are never taken back");

    const JsonView start = root["PawnGrids"].List();
    std::vector<bool> used(size_t(cellCount), false);
    for (JsonView p : start) {
        p.AllowMembers({"cell", "CurrentSkill"});
        // Limited to the cells unlocked at first, not to the whole list, so no starting pawn sits
        // on a locked cell.
        const int cell = p["cell"].Index(size_t(authored.UnLockGridCount), "the cells unlocked at first");
        if (used[size_t(cell)])
            p["cell"].Fail(Str("must be a cell of its own; cell ", cell, " already has a pawn"));
        used[size_t(cell)] = true;
        GridPawns g;
        // Takes the cell's own stored position, again without the grid offset.
        g.ObjectPosition = h.grid.AvailableGrids[size_t(cell)];
        // Starts at 1 because level 0 is the king's place in the by-level lists.
        g.CurrentSkill = p["CurrentSkill"].Int(1, topLevel);
        h.startPawns.push_back(g);
    }

    // The king's spot is not shifted by the grid offset, hence the zero, and he may stand up to 2
    // above the top.
    h.kingPosition = OnIsland(root["kingPosition"], Vec3(0.f), h.islandRadius, kPuckRadius, false);
    // Cells are stored without their offset, so it is subtracted here to compare real places.
    // Locked cells are tested too, since they can be unlocked later.
    for (int c = 0; c < cellCount; ++c)
        if (FlatLength(h.kingPosition - h.grid.AvailableGrids[size_t(c)] - h.Gridoffset) < 2 * kPuckRadius)
            root["kingPosition"].Fail(Str("must be apart from the cells: cell ", c, " is under the king"));
    h.KingRotation = root["KingRotation"].Vec3(-360, 360);
    h.ScaleFactor = root["ScaleFactor"].Float(0, 2);
    h.pawnUpgradeSettings = PriceSteps(root["pawnUpgradeSettings"]);
    h.GridUpgradeSettings = PriceSteps(root["GridUpgradeSettings"]);
    const int tiers = TierCount();
    h.CharacterPawnsoffsetsStart = ByTier(root["CharacterPawnsoffsetsStart"], tiers, -kMaxExtent, kMaxExtent);
    // The lower bound keeps a scale from being zero or negative.
    h.CharacterPawnsoffsetsGridScale = ByTier(root["CharacterPawnsoffsetsGridScale"], tiers, 0.01f, 10);
    h.MergeEffectParticlesoffset = root["MergeEffectParticlesoffset"].Vec3(-kMaxExtent, kMaxExtent);
    h.modelAlternatives = root["modelAlternatives"].Int(1, 64);
    for (JsonView e : root["pawnEffectPrefab"].NonEmptyList())
        h.pawnEffectPrefab.push_back(e.NonEmptyString());
    return h;
}

// Overwrites the cells and pawns held in the save data with those of a fresh install, so a
// player's saved board has to be loaded after this call, or it is lost from memory.
void HomeTables::ApplyTo(GridManager& g, DataHandler& data) const {
    const PieceTables& t = PieceTables::Get();
    data.mainGrid = grid;
    data.PawnGrids = startPawns;
    data.topLevel = t.topLevel();
    g.Gridoffset = Gridoffset;
    g.kingPosition = kingPosition;
    g.KingRotation = KingRotation;
    g.radius = radius;
    g.ScaleFactor = ScaleFactor;
    g.pawnUpgradeSettings = pawnUpgradeSettings;
    g.GridUpgradeSettings = GridUpgradeSettings;
    g.CharacterPawnsoffsetsStart = CharacterPawnsoffsetsStart;
    g.CharacterPawnsoffsetsGridScale = CharacterPawnsoffsetsGridScale;
    g.MergeEffectParticlesoffset = MergeEffectParticlesoffset;
    g.pawnEffectPrefab = pawnEffectPrefab;
    g.CharacterDaimondPointsG1 = t.killCoins;

    // Looks: a level wears its tier's model; each tier has one look per shop model.
    const int levels = t.pawnModelCount;
    const int tiers = TierCount();
    // Indexed by level, with the king at 0; each entry starts on shop model 0.
    g.CharacterPawnsObjects.assign(size_t(levels), PawnLook{});
    for (int level = 0; level < levels; ++level)
        g.CharacterPawnsObjects[size_t(level)] = {t.GiveMeModelIndexes(level), 0};
    g.GameCharacterPawnsObjects = g.CharacterPawnsObjects;
    // Indexed by tier, unlike the lists above: with two shop models, tier 1 holds {1, 0} and {1,
    // 1}. Look up a level's tier before indexing here.
    g.CharacterPawnsObjectsVersions.assign(size_t(tiers), {});
    for (int tier = 0; tier < tiers; ++tier)
        for (int m = 0; m < modelAlternatives; ++m)
            g.CharacterPawnsObjectsVersions[size_t(tier)].objects.push_back({tier, m});
    g.GameCharacterPawnsObjectsVersions = g.CharacterPawnsObjectsVersions;
    // Model 0 is a valid choice for each level because loading requires at least one alternative.
    g.selectedGameCharacter.assign(size_t(levels), 0);
}

}  // namespace pf
