#include "app/LevelShots.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/LevelRunner.h"
#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "home/GridManager.h"
#include "levels/ArmyLevelManager.h"
#include "match/GameManager.h"
#include "ui/UIManager.h"

namespace pf {

bool LevelShots::Save(Renderer& renderer, const char* name) {
    const std::string file = (dir_ / name).string();
    const bool ok = renderer.SaveScreenshot(file);
    std::printf("%s\n", nlohmann::json{{"shot", name}, {"file", file}, {"ok", ok}}.dump().c_str());
    std::fflush(stdout);
    return ok;
}

bool LevelShots::AfterFrame(LevelRunner& runner, Renderer& renderer) {
    LevelScene* level = runner.current();
    ArmyLevelManager* army = level ? level->match.army : nullptr;
    GameManager* gm = level ? level->match.gm : nullptr;
    if (!army || !gm) return true;
    bool ok = true;

    // The home, each visit: where play is, once the button has been laid out.
    UIManager* hud = level->home.ui;
    ui::Button* button = hud ? hud->playButton.Get() : nullptr;
    GameObject* play = button ? &button->gameObject() : nullptr;
    if (play && play->activeInHierarchy() && !army->playPressed()) {
        // Each load of the game scene is a visit (a new scene's objects may reuse the
        // last one's addresses, so count loads).
        if (homeSeen_ != runner.reloads) {
            homeSeen_ = runner.reloads;
            homeFrames_ = 0;
            ++homes_;
        }
        if (++homeFrames_ == 90) {
            if (auto rect = ui::UiSystem::Of(*level->home.scene).ScreenRectOf(*play)) {
                // Hit tests count from the bottom; the window's pixels from the top.
                const Vec2 c{rect->center().x, float(Screen::height) - rect->center().y};
                std::printf(
                    "%s\n",
                    nlohmann::json{
                        {"home", {{"level", save::CurrentLevel.Get()}, {"play", {int(c.x), int(c.y)}}}}}
                        .dump()
                        .c_str());
                std::fflush(stdout);
            }
            if (homes_ >= 2) ok &= Save(renderer, ("home-" + std::to_string(homes_) + ".png").c_str());
        }
    }

    // The first walk, once a walker is half way over the bridge.
    if (!walkTaken_ && army->playPressed() && !army->BridgeLevelObject.empty() && level->home.grid) {
        const GameObject* bridge = army->BridgeLevelObject[0].Get();
        const float middle =
            bridge ? bridge->transform().position().z + bridge->transform().localScale.z * 0.5f : 0;
        for (auto& piece : level->home.grid->PlayerObject)
            if (bridge && piece && std::abs(piece->transform().position().z - middle) < 0.5f) {
                walkTaken_ = true;
                ok &= Save(renderer, "walk.png");
                break;
            }
    }

    // A round on the second island or later, once it is under way.
    if (!islandTaken_ && army->MapIndex >= 1 && gm->CurrentGamestatus == GameStatus::Playing && gm->steady) {
        if (islandSince_ < 0) islandSince_ = Time::time;
        if (Time::time - islandSince_ >= 1.0) {
            islandTaken_ = true;
            ok &= Save(renderer, "island.png");
        }
    }
    return ok;
}

}  // namespace pf
