#include "app/ButtonReport.h"

#include <SDL.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/LevelRunner.h"
#include "app/ScreenBot.h"
#include "economy/DataHandler.h"
#include "economy/SaveKeys.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "home/GridManager.h"

namespace pf {

namespace {
// A play-area point (bottom-left origin) in window units (top-left origin), as xdotool
// takes them.
nlohmann::json WindowPoint(const Window& window, Vec2 p) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window.sdlWindow(), &w, &h);
    const float toUnits = window.drawableWidth() > 0 ? float(w) / float(window.drawableWidth()) : 1.f;
    const PixelRect area = window.playArea();
    const float x = float(area.x) + p.x;
    const float y = float(window.drawableHeight()) - (float(area.y) + p.y);
    return {std::lround(x * toUnits), std::lround(y * toUnits)};
}
// A button stands this long before it is reported: its screen's show animation is over.
constexpr double kStand = 0.4;
}  // namespace

bool ButtonReport::AfterFrame(LevelRunner& runner, const Window& window, std::string& line) {
    LevelScene* level = runner.current();
    if (!level || !level->home.screens || runner.scenes().loading()) return false;
    ScreenBot probe(level->home);
    nlohmann::json buttons = nlohmann::json::object();
    for (const std::string& name : probe.Names())
        if (ui::Button* b = probe.Pressable(name))
            if (auto r = ui::UiSystem::Of(*level->home.scene).ScreenRectOf(b->gameObject()))
                buttons[name] = WindowPoint(window, r->center());
    nlohmann::json report = {{"buttons", buttons}, {"level", save::CurrentLevel.Get()}};
    GridManager* grid = level->home.grid;
    // At home: the board too, also while the home-board tutorial hides play.
    if ((buttons.contains("PlayButton") || buttons.contains("BuyPawn")) && grid && level->home.camera) {
        nlohmann::json pawns = nlohmann::json::array();
        const auto board = grid->Board();
        for (size_t i = 0; i < board.size() && i < grid->PlayerObject.size(); ++i)
            if (GameObject* g = grid->PlayerObject[i].Get()) {
                const Vec3 s = level->home.camera->WorldToScreenPoint(g->transform().position());
                pawns.push_back({{"cell", board[i].cell},
                                 {"level", board[i].level},
                                 {"at", WindowPoint(window, {s.x, s.y})}});
            }
        report["pawns"] = pawns;
    }
    const std::string text = report.dump();
    if (text != pending_) {
        pending_ = text;
        since_ = Time::unscaledTime;
        return false;
    }
    if (text == last_ || Time::unscaledTime - since_ < kStand) return false;
    last_ = text;
    line = text;
    return true;
}

}  // namespace pf
