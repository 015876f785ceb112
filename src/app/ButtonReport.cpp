#include "app/ButtonReport.h"

#include <SDL.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/LevelRunner.h"
#include "app/ScreenBot.h"
#include "app/TutorialBot.h"
#include "app/TutorialScene.h"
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
#include "pieces/PieceQueries.h"
#include "tutorial/TutorialManager.h"
#include "ui/TutorialView.h"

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
// A reported tutorial drag is this share of the screen's width long, as a thumb pulls:
// the flick reads the pull as a full one, straight at the target.
constexpr float kTutorialPull = 0.25f;

// The first-run tutorial: its buttons, and once the step's computer piece waits, where to
// press on the player's piece and where to pull it to for a flick straight at that piece.
nlohmann::json TutorialReport(TutorialScene& t, const Window& window) {
    nlohmann::json buttons = nlohmann::json::object();
    ui::UiSystem& ui = ui::UiSystem::Of(*t.scene);
    if (TutorialView* v = t.view)
        for (ui::Button* b : {v->skip.Get(), v->ok.Get()})
            if (b && b->interactable && b->gameObject().activeInHierarchy())
                if (auto r = ui.ScreenRectOf(b->gameObject()))
                    buttons[b->gameObject().name] = WindowPoint(window, r->center());
    nlohmann::json report = {{"buttons", buttons}};
    TutorialManager* m = t.tutorial;
    if (!m || m->finished()) return report;
    nlohmann::json step = {{"step", m->TutorialIndex}};
    TutorialPC* me = m->PlayerObj.Get();
    GameObject* target = TutorialBot::Target(*m);
    if (me && target && t.camera) {
        const Vec3 at = me->transform().position();
        const Vec3 s = t.camera->WorldToScreenPoint(at);
        const Vec2 from(s.x, s.y);
        const Vec3 drag = Unit(Flat(target->transform().position() - at)) * me->tuning.MaxForceMagnitude;
        // The flick's pointer mapping is linear in the screen point: the pull's line is
        // exact at any length.
        const Vec2 end = SolveDragEnd([me](Vec2 p) { return me->MapPointer(p); }, from, drag);
        if (const float n = glm::length(end - from); n > 1e-3f) {
            const Vec2 to = from + (end - from) * (kTutorialPull * float(Screen::width) / n);
            step["piece"] = WindowPoint(window, from);
            step["pull"] = WindowPoint(window, to);
        }
    }
    report["tutorial"] = step;
    return report;
}
}  // namespace

bool ButtonReport::AfterFrame(LevelRunner& runner, const Window& window, std::string& line) {
    if (runner.scenes().loading()) return false;
    if (TutorialScene* t = runner.tutorial()) return Stood(TutorialReport(*t, window), line);
    LevelScene* level = runner.current();
    if (!level || !level->home.screens) return false;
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
    return Stood(report, line);
}

bool ButtonReport::Stood(const nlohmann::json& report, std::string& line) {
    // A button may breathe (scale about its foot) for ever; what must stand is which
    // buttons there are and where the pieces are.
    nlohmann::json still = report;
    nlohmann::json names = nlohmann::json::array();
    for (const auto& [name, at] : report["buttons"].items()) names.push_back(name);
    still["buttons"] = names;
    const std::string key = still.dump();
    if (key != pending_) {
        pending_ = key;
        since_ = Time::unscaledTime;
        return false;
    }
    if (key == last_ || Time::unscaledTime - since_ < kStand) return false;
    last_ = key;
    line = report.dump();
    return true;
}

}  // namespace pf
