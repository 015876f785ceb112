// The home board's costs that a player feels: a purchase (its coins, board and price
// saved as one group, the board rebuilt) and loading a full board from the saved
// settings (read, checked and built). Each runs on a real store in a scratch folder,
// with the board's models built as the windowed game builds them ("drawn") or without
// ("headless"). Goal on this machine: at most 1 ms median for each.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "app/GameScene.h"
#include "app/HomeScene.h"
#include "economy/DataHandler.h"
#include "economy/SaveKeys.h"
#include "engine/content/ContentDir.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "home/GridManager.h"
#include "match/Globals.h"
#include "pieces/PieceTables.h"
#include "view/HomeView.h"

namespace {

using namespace pf;
namespace fs = std::filesystem;

const GameContent& Content() {
    static GameContent content = [] {
        ContentDir dir(PAWNFALL_CONTENT_DIR);
        return GameContent::Load(dir);
    }();
    return content;
}

// A home with every cell unlocked and a pawn on all but `free` of them.
class Home {
  public:
    Home(bool drawn, int free) {
        char tmpl[] = "/tmp/pawnfall-bench-home-XXXXXX";
        if (mkdtemp(tmpl)) dir_ = tmpl;
        PlayerPrefs::Open(dir_);
        Time::Reset();
        ResetGlobals();
        const GameContent& c = Content();
        const int cells = int(c.home.grid.AvailableGrids.size());
        save::UnlockGridCount.Set(cells);
        save::CurrentLevel.Set(20);
        std::vector<GridPawns> pawns;
        for (int i = 0; i < cells - free; ++i)
            pawns.push_back({c.home.grid.AvailableGrids[size_t(i)], Vec3(0.f), 1 + i % 6});
        save::PawnsPositions.Set(DataHandler::ToJson(pawns));
        if (!drawn) PieceArt::Builder() = nullptr;
        h = BuildHomeScene(scene, c);
        if (drawn) HomeView::Install(scene, nullptr, *h.island);
        scene.Frame(1 / 60.f);
    }
    ~Home() {
        PieceArt::Builder() = nullptr;
        PlayerPrefs::Close();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    Scene scene;
    HomeScene h;

  private:
    fs::path dir_;
};

void BM_BuyPawnWithSave(benchmark::State& state) {
    Home home(state.range(0) != 0, 1);
    DataHandler& data = *home.h.data;
    GridManager& grid = *home.h.grid;
    for (auto _ : state) {
        state.PauseTiming();
        DataHandler::SetDiamondValue(1000000);
        save::NewPawnValue.Set(100);
        home.scene.Frame(1 / 60.f);  // the last rebuild's old objects go
        state.ResumeTiming();
        if (grid.BuyPawn() != BuyResult::Bought) state.SkipWithError("the pawn was not bought");
        state.PauseTiming();
        data.PawnGrids.pop_back();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuyPawnWithSave)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LoadFullBoard(benchmark::State& state) {
    Home home(state.range(0) != 0, 0);
    DataHandler& data = *home.h.data;
    GridManager& grid = *home.h.grid;
    for (auto _ : state) {
        data.LoadPawnsData();
        grid.CreateGrid(0);
        state.PauseTiming();
        if (grid.PlayerObject.size() != data.mainGrid.AvailableGrids.size() + 1)
            state.SkipWithError("board not full");
        home.scene.Frame(1 / 60.f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadFullBoard)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
