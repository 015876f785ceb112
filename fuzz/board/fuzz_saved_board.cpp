// The saved home board: each input is the text saved under "PawnsPositions", planted in a fresh
// store that is then closed and opened again, as across a restart, before the home is shown
// (GridManager::ShowHome reads it through DataHandler::LoadPawnsData). Run twice, with the cells
// of a fresh install unlocked and with every cell unlocked.
//
// Findings: anything thrown out of the load, a crash or sanitizer report, and a board that
// breaks its rules: pawns on cells that are not distinct unlocked cells, levels out of range,
// more pawns than unlocked cells, a good record dropped, a record neither kept nor reported,
// the text as it was not kept whole when anything was wrong with it, or a cleaned board that
// does not read back as it stands.

#include <stdlib.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "app/HomeScene.h"
#include "economy/DataHandler.h"
#include "economy/SaveKeys.h"
#include "engine/content/ContentDir.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "home/GridManager.h"

using namespace pf;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "saved board fuzz finding: %s\n", what.c_str());
    std::abort();
}

void Require(bool ok, const std::string& what) {
    if (!ok) Finding(what);
}

class Board {
  public:
    Board() {
        Log::SetStderrLevel(LogLevel::Error);  // every bad record is a warning
        std::string base = fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string();
        std::string tmpl = base + "/pawnfall-fuzz-board-XXXXXX";
        if (!mkdtemp(tmpl.data())) Finding("cannot make a scratch folder in " + base);
        dir_ = tmpl;
        ContentDir data(PAWNFALL_CONTENT_DIR);
        content_ = GameContent::Load(data);
        cells_ = int(content_.home.grid.AvailableGrids.size());
        Fresh();
        home_ = BuildHomeScene(scene_, content_);
        scene_.Frame(kFrame);  // Awake and Start: the first showing
    }
    ~Board() {
        PlayerPrefs::Close();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void Run(const std::string& text) {
        Read(text, -1);
        Read(text, cells_);
    }

  private:
    static constexpr float kFrame = 1.f / 60.f;

    // An empty store, as on a fresh install.
    void Fresh() {
        PlayerPrefs::Close();
        for (const char* f : {"prefs.db", "prefs.db-wal", "prefs.db-shm"}) fs::remove(dir_ / f);
        if (!PlayerPrefs::Open(dir_)) Finding("cannot open a store in " + dir_.string());
    }

    void Reopen() {
        PlayerPrefs::Close();
        if (!PlayerPrefs::Open(dir_)) Finding("cannot open the store again");
    }

    // The home shown on the saved board; the board in memory starts as at a start.
    void Show() {
        home_.data->PawnGrids = content_.home.startPawns;
        try {
            home_.grid->ShowHome();
        } catch (const std::exception& e) {
            Finding(std::string("the load threw: ") + e.what());
        } catch (...) {
            Finding("the load threw something that is not an exception");
        }
        scene_.Frame(kFrame);  // the board built before goes
    }

    int Unlocked() const { return home_.data->UnlockGridCount(); }

    // Cell of each pawn, after checking the board's rules.
    std::vector<int> CheckRules(const std::vector<GridPawns>& pawns, const char* what) const {
        const DataHandler& d = *home_.data;
        const int unlocked = Unlocked();
        Require(int(pawns.size()) <= unlocked, std::string(what) + ": more pawns than unlocked cells");
        std::vector<bool> taken(size_t(cells_), false);
        std::vector<int> cells;
        for (const GridPawns& p : pawns) {
            const int cell = d.CellOf(p.ObjectPosition);
            Require(cell >= 0 && cell < unlocked, std::string(what) + ": a pawn off the unlocked cells");
            Require(!taken[size_t(cell)], std::string(what) + ": two pawns on cell " + std::to_string(cell));
            taken[size_t(cell)] = true;
            const Vec3 at = d.mainGrid.AvailableGrids[size_t(cell)];
            Require(p.ObjectPosition.x == at.x && p.ObjectPosition.z == at.z && p.ObjectPosition.y == 0,
                    std::string(what) + ": a pawn not on its cell's exact position");
            Require(p.CurrentSkill >= 1 && p.CurrentSkill <= d.topLevel,
                    std::string(what) + ": level " + std::to_string(p.CurrentSkill) + " out of range");
            cells.push_back(cell);
        }
        return cells;
    }

    static bool Same(const std::vector<GridPawns>& a, const std::vector<GridPawns>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].ObjectPosition != b[i].ObjectPosition || a[i].CurrentSkill != b[i].CurrentSkill)
                return false;
        return true;
    }

    // The cell a record names exactly (x and z as saved, y 0) among the unlocked ones, with an
    // integer level in range; -1 when it is anything less.
    int PlainlyGood(const json& rec) const {
        if (!rec.is_object()) return -1;
        auto pos = rec.find("ObjectPosition");
        auto skill = rec.find("CurrentSkill");
        if (pos == rec.end() || !pos->is_object() || skill == rec.end() || !skill->is_number_integer())
            return -1;
        const int top = home_.data->topLevel;
        if (skill->is_number_unsigned() ? skill->get<uint64_t>() > uint64_t(top)
                                        : skill->get<int64_t>() > top)
            return -1;
        if (skill->get<int64_t>() < 1) return -1;
        float v[3];
        const char* names[] = {"x", "y", "z"};
        for (int i = 0; i < 3; ++i) {
            auto it = pos->find(names[i]);
            if (it == pos->end() || !it->is_number() || !(std::fabs(it->get<double>()) <= 1e6)) return -1;
            v[i] = float(it->get<double>());
        }
        if (v[1] != 0) return -1;
        for (int c = 0; c < Unlocked(); ++c) {
            const Vec3 at = home_.data->mainGrid.AvailableGrids[size_t(c)];
            if (at.x == v[0] && at.z == v[2]) return c;
        }
        return -1;
    }

    // Every record of the saved array is either kept, in order, or named by exactly one
    // problem; a plainly good record is dropped only for a cell an earlier one took.
    void CheckRecords(const std::string& text, const DataHandler::BoardRead& r,
                      const std::vector<int>& keptCells) const {
        const json doc = json::parse(text, nullptr, false);
        Require(r.readable == (!doc.is_discarded() && doc.is_array()), "readable disagrees with the text");
        if (!r.readable) {
            Require(r.pawns.empty() && r.problems.size() == 1, "an unreadable text with records or problems");
            return;
        }
        std::map<size_t, std::string> problems;
        for (const std::string& p : r.problems) {
            size_t n = 0;
            Require(std::sscanf(p.c_str(), "record %zu: ", &n) == 1 && n < doc.size(),
                    "a problem naming no record: " + p);
            Require(problems.emplace(n, p).second, "two problems for record " + std::to_string(n));
        }
        Require(problems.size() + r.pawns.size() == doc.size(), "records neither kept nor reported");
        size_t k = 0;
        std::vector<bool> taken(size_t(cells_), false);
        for (size_t i = 0; i < doc.size(); ++i) {
            const int good = PlainlyGood(doc[i]);
            if (auto p = problems.find(i); p != problems.end()) {
                if (good >= 0)
                    Require(
                        taken[size_t(good)] && p->second.find("already holds a pawn") != std::string::npos,
                        "a good record dropped: " + p->second);
                continue;
            }
            Require(k < r.pawns.size(), "more records kept than stand");
            if (good >= 0)
                Require(keptCells[k] == good && r.pawns[k].CurrentSkill == doc[i]["CurrentSkill"].get<int>(),
                        "a good record kept on another cell or level");
            taken[size_t(keptCells[k])] = true;
            ++k;
        }
    }

    void Read(const std::string& text, int unlockCount) {
        Fresh();
        if (unlockCount >= 0) save::UnlockGridCount.Set(unlockCount);
        save::PawnsPositions.Set(text);
        Reopen();
        Require(save::PawnsPositions.Get() == text, "the store did not give the saved text back");
        const DataHandler& d = *home_.data;
        const DataHandler::BoardRead r = d.ReadBoard(text);

        Show();
        const std::vector<GridPawns> shown = d.PawnGrids;
        const std::vector<int> cells = CheckRules(shown, "the board shown");
        Require(home_.grid->PlayerObject.size() == shown.size() + 1, "the built board is not the board read");
        const bool clean = text.empty() || r.problems.empty();
        if (text.empty() || !r.readable)
            Require(Same(shown, content_.home.startPawns), "not the authored start");
        else
            Require(Same(shown, r.pawns), "the board shown is not the board read");
        if (!text.empty()) CheckRecords(text, r, cells);

        // What a restart finds: the text as it was kept aside when anything was wrong, and a
        // cleaned board that reads back whole.
        Reopen();
        const int kept = save::PawnsPositionsUnreadableCount.Get();
        if (clean) {
            Require(kept == 0, "a clean board was set aside");
        } else {
            Require(kept == 1, "the text was not set aside once");
            Require(PlayerPrefs::GetString(save::PawnsPositionsUnreadableKey(1)) == text,
                    "the text set aside is not the text saved");
        }
        const std::string saved = save::PawnsPositions.Get();
        if (r.problems.empty() && !text.empty()) Require(saved == text, "a clean board was rewritten");
        const DataHandler::BoardRead again = d.ReadBoard(saved);
        Require(again.readable && again.problems.empty(), "the saved board does not read back clean");
        Require(Same(again.pawns, shown), "the saved board is not the board shown");
    }

    fs::path dir_;
    GameContent content_;
    int cells_ = 0;
    Scene scene_;
    HomeScene home_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static Board board;
    board.Run(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
