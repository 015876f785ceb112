/*
 * Drives the home scene for tests the way a player would, on a store and content opened in a
 * scratch folder. SetUp opens the store but builds no scene, so a test can plant saved values
 * first; Show or Restart then builds the scene and runs frames until presses get through. Taps and
 * drags are turned from world or button positions into screen points and sent through the input
 * layer, followed by frames for the scene to act on them. Events from both trace sources gather in
 * one list, in the order they are sent.
 */
#include "HomeFixture.h"

#include "economy/DataHandler.h"
#include "economy/GameTrace.h"
#include "economy/SaveKeys.h"
#include "engine/content/ContentDir.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/input/PointerInput.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "home/GridManager.h"
#include "match/MatchEvents.h"
#include "support/ScratchGame.h"
#include "ui/Fade.h"
#include "ui/MatchHud.h"
#include "ui/UIManager.h"

namespace pf::hometest {

namespace {
constexpr float kFrame = 1.f / 60.f;
}

void HomeFixture::SetUp() {
    // OpenScratchGame returns an error text, empty on success, so a failure here prints its cause.
    ASSERT_EQ(test::OpenScratchGame(7, dir, content), "");
    MatchEvents::SetSink([this](const Json& e) { events.push_back(e); });
    GameTrace::SetSink([this](const Json& e) { events.push_back(e); });
}

void HomeFixture::TearDown() {
    // The scene goes first, while the sinks still work, so anything it sends as it ends has
    // somewhere to go. The sinks hold this fixture's address and must be cleared before it is
    // destroyed.
    scene.reset();
    MatchEvents::SetSink(nullptr);
    GameTrace::SetSink(nullptr);
    test::CloseScratchPrefs(dir);
}

void HomeFixture::Build() {
    scene = std::make_unique<Scene>();
    home = BuildHomeScene(*scene, content);
}

void HomeFixture::Show() {
    Build();
    Settle();
}

void HomeFixture::Settle() {
    Frames(2);
    // The scene fades in as it starts; while mostly dark it keeps presses off the board.
    for (int i = 0; i < 120 && home.hud && home.hud->fade && home.hud->fade->alpha >= 0.5f; ++i) Frames(1);
}

// The pointers in home belong to the old scene until Show fills them again, so tests must fetch
// objects anew afterwards. The events list is kept, and events of earlier runs stay in it.
void HomeFixture::Restart() {
    scene.reset();
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    Show();
}

void HomeFixture::Frames(int n) {
    for (int i = 0; i < n; ++i) scene->Frame(kFrame);
}

std::string HomeFixture::BoardJson(const std::vector<Pawn>& pawns) {
    ContentDir data(PAWNFALL_CONTENT_DIR);
    const JsonView cells = data.Load("home.json")["AvailableGrids"];
    Json a = Json::array();
    for (const Pawn& p : pawns) {
        // A saved record holds a position, not a cell number, so the cell's x and z are looked up
        // in the authored grid. The cell must be a valid index into it.
        const Vec3 c = cells[size_t(p.cell)].Vec3(-100, 100);
        a.push_back({{"ObjectPosition", {{"x", c.x}, {"y", 0}, {"z", c.z}}},
                     {"Objectrotation", {{"x", 0}, {"y", 0}, {"z", 0}}},
                     {"CurrentSkill", p.level}});
    }
    return a.dump();
}

void HomeFixture::PlantBoard(const std::vector<Pawn>& pawns) {
    save::PawnsPositions.Set(BoardJson(pawns));
}

std::vector<Pawn> HomeFixture::SavedBoard() const {
    std::vector<Pawn> out;
    // Goes back through the game's own reader and its position-to-cell lookup, so a board that the
    // game could not load would not compare equal here.
    const DataHandler::BoardRead r = home.data->ReadBoard(save::PawnsPositions.Get());
    for (const GridPawns& p : r.pawns) out.push_back({home.data->CellOf(p.ObjectPosition), p.CurrentSkill});
    return out;
}

std::vector<Pawn> HomeFixture::ShownBoard() const {
    std::vector<Pawn> out;
    for (const auto& b : home.grid->Board()) out.push_back({b.cell, b.level});
    return out;
}

Vec3 HomeFixture::CellPosition(int cell) const {
    return home.data->mainGrid.AvailableGrids[size_t(cell)] + home.grid->Gridoffset;
}

Vec3 HomeFixture::PawnPosition(int cell) const {
    const int record = home.data->PawnOnCell(cell);
    // The board record and the pawn's object share one index. With no pawn on the cell the test is
    // marked as failed and the cell's own position is returned, which avoids indexing with a
    // negative number.
    EXPECT_GE(record, 0) << "no pawn on cell " << cell;
    if (record < 0) return CellPosition(cell);
    return home.grid->PlayerObject[size_t(record)]->transform().position();
}

namespace {
Vec2 Screen(const HomeScene& h, Vec3 world) {
    const Vec3 s = h.camera->WorldToScreenPoint(world);
    return {s.x, s.y};
}
}  // namespace

void HomeFixture::DragScreen(Vec3 fromWorld, Vec3 toWorld) {
    home.input->Drag(Screen(home, fromWorld), Screen(home, toWorld), 10);
    Frames(14);
}

// Let go where the dragged pawn would be over the cell: it is carried above the board.
void HomeFixture::DragPawn(int fromCell, int toCell) {
    DragScreen(PawnPosition(fromCell), CellPosition(toCell) + Vec3(0, 0.5f, 0));
}

void HomeFixture::TapPawnButton() {
    auto r = ui::UiSystem::Of(*scene).ScreenRectOf(home.ui->pawnButton->gameObject());
    ASSERT_TRUE(r);
    // A drag that starts and ends on the same point is a tap.
    home.input->Drag(r->center(), r->center(), 1);
    Frames(4);
}

void HomeFixture::TapCellButton() {
    auto r = ui::UiSystem::Of(*scene).ScreenRectOf(home.ui->cellButton->gameObject());
    ASSERT_TRUE(r);
    home.input->Drag(r->center(), r->center(), 1);
    Frames(4);
}

std::vector<Json> HomeFixture::EventsNamed(const std::string& ev) const {
    std::vector<Json> out;
    for (const Json& e : events)
        if (e["ev"] == ev) out.push_back(e);
    return out;
}

HomeFixture::Snapshot HomeFixture::Saved() const {
    // Filled by position, and the first four members are all int, so the order must follow the
    // struct: coins, pawn price, cell price, cells. A swap would still compile.
    return {save::DiamondValue.Get(), save::NewPawnValue.Get(), save::NewGridValue.Get(),
            save::UnlockGridCount.Get(), save::PawnsPositions.Get()};
}

}  // namespace pf::hometest
