// Pictures of the second chances in a window, for the people checking them: a level
// past the second whose first island has a moving barrier, every video granted, the
// player's shot sending a pawn at the computer while the player's own king is knocked
// off, and then
//   loss-offer.png   the loss screen with the move-back and revive offers,
//   rewind-1/2/3.png the shot playing backwards (a fifth, half and four fifths through),
//   rebuilt.png      the round rebuilt at the player's turn,
//   revive.png       after a second loss under the revive-only variant, the fresh
//                    island with the round-start army.
//   rewind_shots DIR    (run it under tools/xvfb-run.sh; exit 77 without a display)

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameLooks.h"
#include "app/GameScene.h"
#include "app/LevelRunner.h"
#include "economy/SaveKeys.h"
#include "engine/content/ContentDir.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderError.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "levels/ArmyLevelManager.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "match/MatchHooks.h"
#include "match/Shoot3DManager.h"
#include "pieces/PlayerController.h"
#include "services/AdsService.h"
#include "ui/Icons.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"
#include "ui/UIManager.h"

using namespace pf;

namespace {

class GrantingAds : public AdsService {
  public:
    bool IsRewardedVideoAvailable() const override { return true; }
    void ShowRewardedVideo(const std::string&, std::function<void()> granted) override {
        if (granted) granted();
    }
    void ShowInterstitial(const std::string&) override {}
};

Vec3 Centre(LevelScene& l) {
    ArmyLevelManager& army = *l.match.army;
    return army.MapPositions.at(size_t(army.MapIndex));
}

// The player's losing shot: a pawn sent at the nearest computer piece, the own king off.
void LosingShot(GameManager& gm, LevelScene& l) {
    MatchHooks::Get().SavePlayersData();
    MatchHooks::Get().StartRecord();
    const Vec3 centre = Centre(l);
    std::vector<PlayerController*> ai;
    for (PlayerController* p : gm.AllPieces())
        if (p->isAI) ai.push_back(p);
    for (PlayerController* p : gm.PlayerPieces()) {
        Vec3 v;
        if (p->CurrentLevel == 0) {
            v = glm::normalize(Flat(p->transform().position() - centre) + Vec3(1e-3f, 0, 0)) * 6.f +
                Vec3(0, 3, 0);
        } else if (!ai.empty()) {
            v = glm::normalize(Flat(ai[0]->transform().position() - p->transform().position()) +
                               Vec3(1e-3f, 0, 0)) *
                9.f;
            ai.clear();  // one pawn shoots
        } else {
            continue;
        }
        p->rb()->constraints = RigidbodyConstraints::None;
        p->rb()->SetVelocity(v);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rewind_shots DIR\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    char tmpl[] = "/tmp/pawnfall-rewind-shots-XXXXXX";
    if (!mkdtemp(tmpl) || !PlayerPrefs::Open(tmpl)) return 1;
    GrantingAds ads;
    AdsService::Install(&ads);
    ContentDir data(PAWNFALL_CONTENT_DIR);
    const GameContent content = GameContent::Load(data);
    Time::Reset();
    ResetGlobals();
    Random::InitState(5);
    save::CurrentLevel.Set(4);  // its first round has moving blades
    // Past both tutorials.
    save::TComplete.Set(1);
    save::isHomeTuteOne.Set(2);
    save::isHomeTuteOnemerge.Set(4);
    save::PopupType.Set(0);

    // The icons join the text's atlas, which is baked with the window: as the game does.
    icons::Register();
    Renderer::PrepareFont();
    std::unique_ptr<Window> window;
    try {
        WindowSettings ws;
        ws.title = "Pawnfall";
        ws.multisampleOnSoftware = true;
        window = std::make_unique<Window>(ws);
    } catch (const RenderError& e) {
        std::fprintf(stderr, "rewind_shots: no window: %s\n", e.what());
        return 77;
    }
    int status = 0;
    {
        Scene scene;
        Renderer& renderer = scene.AddSystem<Renderer>(scene, *window);
        LevelRunnerOptions lo;
        lo.levels = 2;
        lo.bot = BotKind::None;
        lo.homeBot = false;
        lo.takeOffers = true;  // the move-back and the revive, the videos granted
        lo.answerDelay = 3;
        lo.onSceneBuilt = [&](LevelScene& l, Scene& s) { DressGameScene(l, s, renderer); };
        LevelRunner runner(scene, content, lo);
        runner.Begin();
        auto save = [&](const std::string& name) {
            const bool ok = renderer.SaveScreenshot((out / name).string());
            std::printf("%s %s\n", name.c_str(), ok ? "written" : "FAILED");
            if (!ok) status = 1;
        };
        enum Stage { Aim, Offer, Rewind, Rebuilt, SecondLoss, Revive, Done } stage = Aim;
        double since = -1, rewindLength = 0;
        int movedBackRound = -1, movedBackLevel = -1;
        int rewindShots = 0;
        for (long frame = 0; frame < 60L * 60 * 20 && stage != Done && status == 0; ++frame) {
            if (!window->PollEvents()) break;
            runner.BeforeFrame();
            scene.Frame(1.f / 60.f);
            runner.AfterFrame();
            renderer.Render();
            window->Present();
            // Where it stands, every game minute, for whoever waits on a slow display.
            if (frame % 3600 == 0)
                std::printf("stage %d, game time %.0f s, levels %d\n", int(stage), Time::time, runner.levels);
            LevelScene* l = runner.current();
            GameManager* gm = l ? l->match.gm : nullptr;
            ScreenManager* sm = l ? l->home.screens : nullptr;
            if (!gm || !sm || !sm->stack) continue;
            const bool playersTurn =
                gm->CurrentGamestatus == GameStatus::Playing && gm->steady && gm->currentPlayerTurn == 1;
            auto after = [&](double seconds) {
                if (since < 0) since = Time::time;
                if (Time::time - since < seconds) return false;
                since = -1;
                return true;
            };
            switch (stage) {
                case Aim:
                    if (playersTurn && after(1.0)) {
                        LosingShot(*gm, *l);
                        stage = Offer;
                    }
                    break;
                case SecondLoss:
                    if (!playersTurn || !after(1.0)) break;
                    if (runner.levels == movedBackLevel && Globals.currentRoundIndex == movedBackRound) {
                        // The moved-back round has had its second chance: win it, lose the next.
                        const Vec3 centre = Centre(*l);
                        for (PlayerController* p : gm->AllPieces())
                            if (p->isAI && p->CurrentLevel == 0)
                                p->rb()->SetVelocity(glm::normalize(Flat(p->transform().position() - centre) +
                                                                    Vec3(1e-3f, 0, 0)) *
                                                         6.f +
                                                     Vec3(0, 3, 0));
                    } else {
                        LosingShot(*gm, *l);
                        stage = Revive;
                    }
                    break;
                case Offer: {
                    UIManager* ui = l->home.ui;
                    GameObject* offer = ui ? ui->MoveBackLevel.Get() : nullptr;
                    if (offer && offer->activeInHierarchy() && after(1.5)) {
                        save("loss-offer.png");
                        stage = Rewind;
                    }
                    break;
                }
                case Rewind: {
                    Shoot3DManager* rec = Shoot3DManager::Instance;
                    if (!rec || !rec->m_is_rewinding) break;
                    if (rewindLength <= 0) {
                        rewindLength = rec->m_time;
                        since = Time::time;
                    }
                    const double part = (Time::time - since) / rewindLength;
                    if (part >= 0.2 * (rewindShots + 1) + 0.1 * rewindShots) {
                        save("rewind-" + std::to_string(++rewindShots) + ".png");
                        if (rewindShots == 3) {
                            since = -1;
                            stage = Rebuilt;
                        }
                    }
                    break;
                }
                case Rebuilt:
                    if (!gm->secondChanceRunning() && playersTurn && after(0.5)) {
                        save("rebuilt.png");
                        movedBackRound = Globals.currentRoundIndex;
                        movedBackLevel = runner.levels;
                        save::PopupType.Set(2);  // the next loss offers the revive alone
                        stage = SecondLoss;
                    }
                    break;
                case Revive:
                    if (Globals.isRevived && !gm->secondChanceRunning() &&
                        gm->CurrentGamestatus == GameStatus::Playing && gm->steady &&
                        gm->currentPlayerTurn == 1 && after(0.5)) {
                        save("revive.png");
                        stage = Done;
                    }
                    break;
                case Done:
                    break;
            }
        }
        if (stage != Done && status == 0) {
            std::fprintf(stderr, "rewind_shots: stopped at stage %d\n", int(stage));
            status = 1;
        }
    }
    AdsService::Install(nullptr);
    PlayerPrefs::Close();
    std::filesystem::remove_all(tmpl);
    return status;
}
