/*
 * Keeps the coin balance and the home board in step with the player's saved settings. Board text
 * goes from LoadPawnsData through ReadBoard, which tests the JSON shape of each record, and then
 * through Check, which applies the board's own rules, before it lands in PawnGrids; SavePawnsData
 * takes the way back through ToJson. The cells in mainGrid and topLevel must be set before a load,
 * because Check measures every record against them. Coin changes go through SetDiamondValue, which
 * holds the floor of zero.
 */
#include "economy/DataHandler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "economy/SaveKeys.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace pf {

namespace {

using nlohmann::json;

// Positions pass through floats and JSON text, so cells are matched within a margin: 0.0005 off
// still matches, 0.002 off does not.
constexpr float kCellTolerance = 1e-3f;

json ToXyz(Vec3 v) {
    return {{"x", v.x}, {"y", v.y}, {"z", v.z}};
}

// {"x", "y", "z"} numbers, all finite.
bool FromXyz(const json& j, Vec3& out) {
    if (!j.is_object()) return false;
    float v[3];
    const char* names[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        auto it = j.find(names[i]);
        if (it == j.end() || !it->is_number()) return false;
        const double d = it->get<double>();
        // The bound is tested on the double, before narrowing, so the cast to float cannot
        // overflow.
        if (!std::isfinite(d) || std::fabs(d) > 1e6) return false;
        v[i] = float(d);
    }
    // Written only once all three numbers have passed, so a failed read leaves the caller's value
    // whole; ReadBoard relies on this for a bad rotation, which then stays zero.
    out = {v[0], v[1], v[2]};
    return true;
}

// Unsigned values past the signed range would wrap when read as int64_t.
bool FitsInt(const json& n) {
    // The parser holds non-negative integers as unsigned: 3000000000 is refused here, while -5
    // goes on to the signed test below.
    if (n.is_number_unsigned()) return n.get<uint64_t>() <= uint64_t(INT_MAX);
    return n.get<int64_t>() >= INT_MIN && n.get<int64_t>() <= INT_MAX;
}

std::string Position(Vec3 p) {
    return Str("(", p.x, ", ", p.y, ", ", p.z, ")");
}

}  // namespace

void DataHandler::Awake() {
    // The first handler to wake stays the shared one; a later one does not replace it.
    if (!Instance) Instance = this;
}

void DataHandler::OnDestroy() {
    // Only the registered handler clears the pointer, so destroying a second one leaves the first
    // in place.
    if (Instance == this) Instance = nullptr;
}

// [Coins] ---------------------------------------------------------------------------------

int DataHandler::DiamondValue() {
    return std::max(save::DiamondValue.Get(), 0);
}

void DataHandler::SetDiamondValue(int value) {
    save::DiamondValue.Set(std::max(value, 0));
}

int DataHandler::AddDiamonds(int64_t delta) {
    // Summed in 64 bits: 2147483600 plus 100 stops at 2147483647, and 100 minus 250 stops at 0. An
    // overspend is cut short without a signal, so a caller that must refuse it has to compare the
    // balance first.
    const int64_t sum = std::clamp<int64_t>(int64_t(DiamondValue()) + delta, 0, INT_MAX);
    SetDiamondValue(int(sum));
    return int(sum);
}

// [Cells] ---------------------------------------------------------------------------------

int DataHandler::UnlockGridCount() const {
    const int stored = save::UnlockGridCount.Get();
    const int cells = int(mainGrid.AvailableGrids.size());
    // The lower bound falls to 0 when there are no cells, since clamp needs its low end not above
    // its high end. With 25 cells, a stored 0 counts as 1 and a stored 99 as 25; the saved number
    // itself is not changed here.
    const int held = std::clamp(stored, std::min(1, cells), cells);
    if (held != stored) {
        // The count is read often, so a bad value is logged once and again only when a different
        // bad value turns up.
        static int reported = INT_MIN;
        if (reported != stored)
            Log::Warning(
                Str("saved \"UnlockGridCount\" is ", stored, ", outside 1 to ", cells, "; using ", held));
        reported = stored;
    }
    return held;
}

void DataHandler::SetUnlockGridCount(int count) {
    save::UnlockGridCount.Set(std::clamp(count, 0, int(mainGrid.AvailableGrids.size())));
}

int DataHandler::CellOf(Vec3 p) const {
    for (size_t i = 0; i < mainGrid.AvailableGrids.size(); ++i) {
        const Vec3 c = mainGrid.AvailableGrids[i];
        // Height is ignored here; Check tests y by itself. If two cells lie within the margin, the
        // lower index wins.
        if (std::fabs(c.x - p.x) <= kCellTolerance && std::fabs(c.z - p.z) <= kCellTolerance) return int(i);
    }
    return -1;
}

int DataHandler::PawnOnCell(int cell) const {
    // CellOf also answers -1 for a pawn that stands off the board, so without this test a search
    // for cell -1 would find that pawn.
    if (cell < 0) return -1;
    for (size_t i = 0; i < PawnGrids.size(); ++i)
        if (CellOf(PawnGrids[i].ObjectPosition) == cell) return int(i);
    return -1;
}

// [Board] ---------------------------------------------------------------------------------

std::string DataHandler::ToJson(const std::vector<GridPawns>& pawns) {
    // Starts as an array so that an empty board is saved as "[]" and not "null". That text is not
    // empty, so LoadPawnsData takes it for a saved board without pawns and does not bring back the
    // authored start.
    json a = json::array();
    for (const GridPawns& p : pawns)
        a.push_back({{"ObjectPosition", ToXyz(p.ObjectPosition)},
                     {"Objectrotation", ToXyz(p.Objectrotation)},
                     {"CurrentSkill", p.CurrentSkill}});
    return a.dump();
}

std::vector<GridPawns> DataHandler::Check(const std::vector<GridPawns>& pawns,
                                          std::vector<std::string>& problems,
                                          const std::vector<int>& numbers) const {
    const int unlocked = UnlockGridCount();
    std::vector<bool> taken(mainGrid.AvailableGrids.size(), false);
    std::vector<GridPawns> kept;
    for (size_t i = 0; i < pawns.size(); ++i) {
        const GridPawns& p = pawns[i];
        // The numbers give each record's place in the saved array: if record 0 could not be
        // parsed, pawns[0] is reported as record 1. Without them the index in pawns is used.
        const std::string which = Str("record ", i < numbers.size() ? numbers[i] : int(i));
        const int cell = CellOf(p.ObjectPosition);
        if (p.CurrentSkill < 1 || p.CurrentSkill > topLevel) {
            problems.push_back(Str(which, ": level ", p.CurrentSkill, " is outside 1 to ", topLevel));
        } else if (cell < 0 || std::fabs(p.ObjectPosition.y) > kCellTolerance) {
            problems.push_back(Str(which, ": position ", Position(p.ObjectPosition), " is not a board cell"));
        } else if (cell >= unlocked) {
            // Cells are listed with the unlocked ones first, so comparing the index is enough:
            // with 5 unlocked, cells 0 to 4 pass.
            problems.push_back(Str(which, ": cell ", cell, " is locked (", unlocked, " unlocked)"));
        } else if (taken[size_t(cell)]) {
            problems.push_back(Str(which, ": cell ", cell, " already holds a pawn"));
        } else {
            // Only an accepted record takes its cell, so one refused for its level does not block
            // a good one after it. Of two good records on one cell, the earlier stays.
            taken[size_t(cell)] = true;
            GridPawns g = p;
            // Snapped to the exact cell, so small offsets do not survive into the next save.
            g.ObjectPosition = mainGrid.AvailableGrids[size_t(cell)];
            g.ObjectPosition.y = 0;
            kept.push_back(g);
        }
    }
    return kept;
}

DataHandler::BoardRead DataHandler::ReadBoard(const std::string& text) const {
    BoardRead r;
    // With exceptions turned off, bad text gives a discarded value instead of a throw.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) {
        r.readable = false;
        r.problems.push_back(doc.is_discarded() ? "not valid JSON" : "not a JSON array");
        return r;
    }
    std::vector<GridPawns> parsed;
    std::vector<int> numbers;
    for (size_t i = 0; i < doc.size(); ++i) {
        const json& rec = doc[i];
        GridPawns p;
        auto skill = rec.is_object() ? rec.find("CurrentSkill") : rec.end();
        auto pos = rec.is_object() ? rec.find("ObjectPosition") : rec.end();
        // This test must stay first: for a non-object both iterators above are only end markers
        // and must not be read.
        if (!rec.is_object()) {
            r.problems.push_back(Str("record ", i, ": not an object"));
        } else if (pos == rec.end() || !FromXyz(*pos, p.ObjectPosition)) {
            r.problems.push_back(
                Str("record ", i, ": \"ObjectPosition\" is not an object of numbers x, y, z"));
        } else if (skill == rec.end() || !skill->is_number_integer() || !FitsInt(*skill)) {
            // A level written as 2.0 is a floating-point number to the parser and is refused here
            // too.
            r.problems.push_back(Str("record ", i, ": \"CurrentSkill\" is not an integer"));
        } else {
            p.CurrentSkill = int(skill->get<int64_t>());
            // The rotation is not used; a bad one does not cost the pawn.
            if (auto rot = rec.find("Objectrotation"); rot != rec.end()) FromXyz(*rot, p.Objectrotation);
            parsed.push_back(p);
            numbers.push_back(int(i));
        }
    }
    r.pawns = Check(parsed, r.problems, numbers);
    return r;
}

void DataHandler::SavePawnsData() const {
    if (isTest) return;  // the designer's board never replaces the player's
    save::PawnsPositions.Set(ToJson(PawnGrids));
}

void DataHandler::LoadPawnsData() {
    std::vector<std::string> problems;
    if (isTest) {
        PawnGrids = Check(PawnGridsTest, problems, {});
        for (const std::string& p : problems) Log::Warning("test board: " + p + "; skipped");
        return;
    }
    const std::string text = save::PawnsPositions.Get();
    if (text.empty()) {
        // Nothing saved yet: the authored start is the board, saved at once.
        PawnGrids = Check(PawnGrids, problems, {});
        SavePawnsData();
        return;
    }
    // A board without problems is taken as it is and nothing is written; the steps after that run
    // only when something was dropped.
    BoardRead r = ReadBoard(text);
    if (r.problems.empty()) {
        PawnGrids = std::move(r.pawns);
        return;
    }
    // Spans the kept copy and the cleaned board's save. The copy must come first, because
    // SavePawnsData overwrites the only other place the old text is held.
    PlayerPrefs::Batch together;
    const std::string kept = save::KeepUnreadablePawnsPositions(text);
    for (const std::string& p : r.problems)
        Log::Warning("saved board \"PawnsPositions\": " + p + "; skipped");
    Log::Warning(Str("saved board \"PawnsPositions\": the text as it was is kept under \"", kept, "\"; ",
                     r.pawns.size(), " pawns stand"));
    // With nothing readable at all, the game goes on from the authored start.
    PawnGrids = r.readable ? std::move(r.pawns) : Check(PawnGrids, problems, {});
    // Without this save the next load would meet the same bad text and keep yet another copy. An
    // array whose records are all bad is still readable, so it is saved as an empty board, not as
    // the authored start.
    SavePawnsData();
}

}  // namespace pf
