#include "app/LevelShots.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/LevelRunner.h"
#include "app/TutorialBot.h"
#include "bonus/BonusMapManager.h"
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
#include "match/Globals.h"
#include "tutorial/HomeMergeTutorial.h"
#include "tutorial/TutorialManager.h"
#include "ui/UIManager.h"

namespace pf {

bool LevelShots::Save(Renderer& renderer, const char* name) {
    const std::string file = (dir_ / name).string();
    const bool ok = renderer.SaveScreenshot(file);
    std::printf("%s\n", nlohmann::json{{"shot", name}, {"file", file}, {"ok", ok}}.dump().c_str());
    std::fflush(stdout);
    return ok;
}

bool LevelShots::Once(Renderer& renderer, const std::string& name, bool ready, double seconds) {
    if (taken_.count(name)) return true;
    if (!ready) {
        readySince_.erase(name);
        return true;
    }
    const double since = readySince_.emplace(name, Time::time).first->second;
    if (Time::time - since < seconds) return true;
    taken_.insert(name);
    return Save(renderer, name.c_str());
}

bool LevelShots::Tutorials(LevelRunner& runner, Renderer& renderer) {
    bool ok = true;
    if (TutorialScene* t = runner.tutorial()) {
        if (const TutorialManager* m = t->tutorial; m && !m->finished()) {
            const int step = m->TutorialIndex;
            // The steps that wait for a flick once their pieces are out; the others (the
            // praise between them, the end) a moment after they begin, the last with OK.
            const bool ready = step == 6                ? m->Okbtn
                               : step == 3 || step == 5 ? true
                                                        : TutorialBot::Target(*m) != nullptr;
            ok &= Once(renderer, "tutorial-" + std::to_string(step) + ".png", ready,
                       step == 3 || step == 5 ? 0.3 : 0.5);
        }
        return ok;
    }
    if (const HomeMergeTutorial* h = HomeMergeTutorial::Instance) {
        const bool shown[] = {h->PawnButtonObject, h->PawnMergeObject, h->StartButtonObject};
        for (int phase = 1; phase <= 3; ++phase)
            ok &= Once(renderer, "home-tutorial-" + std::to_string(phase) + ".png",
                       h->phase() == phase && shown[phase - 1], 1.5);
    }
    LevelScene* level = runner.current();
    if (const BonusMapManager* b = level ? level->bonus : nullptr; b && Globals.isBonusLevel) {
        const std::string name = "bonus-" + std::to_string(b->BonusLevelNumber());
        ok &= Once(renderer, name + ".png", b->HandShown && !b->shotRunning(), 1.0);
        ok &= Once(renderer, name + "-result.png", b->settled() && (b->ContinueShown || b->NextTimeShown),
                   0.15);
    }
    return ok;
}

bool LevelShots::AfterFrame(LevelRunner& runner, Renderer& renderer) {
    if (!Tutorials(runner, renderer)) return false;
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
