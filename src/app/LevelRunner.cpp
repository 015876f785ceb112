#include "app/LevelRunner.h"

#include <unistd.h>

#include <cstdio>

#include "app/StartupMarks.h"
#include "economy/DataHandler.h"
#include "economy/SaveKeys.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "levels/ArmyLevelManager.h"
#include "levels/CameraMovementBridge.h"
#include "levels/LevelTables.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "match/MatchEvents.h"
#include "pieces/OpponentAI.h"
#include "pieces/PlayerController.h"
#include "tutorial/TutorialManager.h"
#include "ui/CameraHooks.h"
#include "ui/CameraMovement.h"
#include "ui/CustomeLoader.h"
#include "ui/ScreenManager.h"
#include "ui/UIManager.h"

namespace pf {

namespace {
// Resident memory now, for the reload event: a reload must give back what the level took.
long ResidentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
}  // namespace

LevelRunner::LevelRunner(Scene& scene, const GameContent& content, LevelRunnerOptions options)
    : scene_(scene), content_(content), options_(options), scenes_(scene) {
    MatchHooks::Install(this);
    // The start-up loader shows the game scene's load, step by step.
    scenes_.Register(kLoaderSceneIndex, [this](Scene& s, const std::function<void(float)>&) {
        EndTutorial();
        CustomeLoader* loader = CustomeLoader::Create(s);
        loader->loadScene = [this](int index, std::function<void(float)> progress) {
            scenes_.LoadScene(index, std::move(progress));
        };
        loader_ = loader;
        loader->Begin();
    });
    // The first-run tutorial, for a player who has not finished or skipped it.
    scenes_.Register(kTutorialSceneIndex, [this](Scene& s, const std::function<void(float)>&) {
        level_.reset();
        tutorial_ = std::make_unique<TutorialScene>(BuildTutorialScene(s, content_));
        tutorialStart_ = Time::time;
        tutorial_->tutorial->loadScene = [this](int index) {
            ++tutorials;
            scenes_.LoadScene(index);
        };
        if (options_.bot != BotKind::None && options_.tutorialBot)
            tutorialBot_ = std::make_unique<TutorialBot>(*tutorial_, options_.model);
        if (options_.onTutorialBuilt) options_.onTutorialBuilt(*tutorial_, s);
    });
    scenes_.RegisterSteps(kGameSceneIndex, {[this](Scene& s, const std::function<void(float)>&) {
                                                EndTutorial();
                                                homeBot_.reset();
                                                bot_.reset();
                                                if (bonusBot_) bonusShots_ += bonusBot_->shots();
                                                bonusBot_.reset();
                                                screenBot_.reset();
                                                levelOpen_ = false;
                                                level_ = std::make_unique<LevelScene>();
                                                level_->home = BuildHomeScene(s, content_, options_.solver);
                                                if (ScreenManager* sm = level_->home.screens) {
                                                    sm->loadGameScene = [this] { ReloadGameScene(); };
                                                    // The match comes in a later step: the
                                                    // first screen waits for its entry.
                                                    sm->waitForMatch = true;
                                                }
                                                // The looks replace templates: before the
                                                // scene's first frame builds the board.
                                                if (options_.onSceneBuilt) options_.onSceneBuilt(*level_, s);
                                                startup::Mark("home_scene");
                                            },
                                            [this](Scene& s, const std::function<void(float)>&) {
                                                AddLevelMatch(*level_, s, content_);
                                                startup::Mark("match_scene");
                                            },
                                            [this](Scene& s, const std::function<void(float)>&) {
                                                AddGameManager(*level_, s, content_);
                                                Attach();
                                                startup::Mark("game_scene");
                                            }});
}

void LevelRunner::EndTutorial() {
    if (tutorialBot_) shots_ += tutorialBot_->shots();
    tutorialBot_.reset();
    tutorial_.reset();
}

LevelRunner::~LevelRunner() {
    MatchHooks::Install(nullptr);
}

CustomeLoader* LevelRunner::loader() {
    return loader_.Get();
}

void LevelRunner::Begin() {
    scenes_.LoadScene(kLoaderSceneIndex);
    scenes_.Update();
    // The loader has asked for the game scene; its first step runs now, the others frame by frame.
    scenes_.Update();
}

void LevelRunner::Attach() {
    if (options_.homeBot) homeBot_ = std::make_unique<HomeBot>(level_->home);
    bot_ = std::make_unique<Bot>(level_->match, options_.bot, options_.model);
    if (options_.screenBot) {
        screenBot_ = std::make_unique<ScreenBot>(level_->home);
        screenBot_->lookSeconds = std::max(0.2, options_.answerDelay);
        screenBot_->takeOffers = options_.takeOffers;
        screenBot_->visitShop = options_.shopVisits;
    }
    if (options_.bot != BotKind::None && level_->bonus)
        bonusBot_ = std::make_unique<BonusBot>(*level_->bonus, *level_->match.input, options_.model);
    level_->match.ai->forcedRank = options_.rank;
    levelStart_ = Time::time;
    levelOpen_ = true;
    entered_ = false;
    last.visited = false;
}

void LevelRunner::BeforeFrame() {
    if (tutorialBot_) {
        tutorialBot_->BeforeFrame();
        return;
    }
    // The scene's first frame chooses its entry path; the bots wait for it.
    if (!level_ || !levelOpen_ || !entered_) return;
    if (Globals.isBonusLevel) {
        // A bonus course: no home and no match; its bot plays it and answers its result.
        if (bonusBot_) bonusBot_->BeforeFrame();
        return;
    }
    ArmyLevelManager* army = level_->match.army;
    if (!Globals.isFirstLevel && !army->playPressed()) {
        // At home: a visit to the shop when one is due, the board bot plays the board, then
        // the play button is pressed.
        if (screenBot_ && screenBot_->WantsShop()) {
            screenBot_->BeforeFrame(false);
            return;
        }
        if (homeBot_ && !homeBot_->done()) {
            homeBot_->BeforeFrame();
            return;
        }
        if (screenBot_) screenBot_->BeforeFrame(options_.pressPlay);
        return;
    }
    if (!last.visited) Played();
    bot_->BeforeFrame();
    if (screenBot_) screenBot_->BeforeFrame(false);
}

void LevelRunner::AfterFrame() {
    entered_ = level_ != nullptr;
    GameManager* gm = level_ ? level_->match.gm : nullptr;
    if (levelOpen_ && Time::time - levelStart_ > options_.levelTimeout) {
        Log::Warning(
            Str("level ", levels + 1, " did not end within ", options_.levelTimeout, " game seconds"));
        // Say what held it up: the status, the turn and every piece still in play.
        if (gm) {
            Log::Warning(Str("  status ", int(gm->CurrentGamestatus), " turn ", gm->currentPlayerTurn,
                             " steady ", gm->steady, " switched ", gm->isSwitched));
            for (PlayerController* p : gm->AllPieces()) {
                const Vec3 at = p->transform().position();
                Log::Warning(Str("  piece ", p->pieceId, " ai ", p->isAI, " level ", p->CurrentLevel, " at (",
                                 at.x, ", ", at.y, ", ", at.z, ") speed ", glm::length(p->rb()->velocity())));
            }
        }
        ++stuck;
        EndLevel(false);
        if (!done()) {
            scenes_.LoadScene(kGameSceneIndex);
            ++reloads;
            MatchEvents::Emit("reload", {{"scene", kGameSceneIndex}, {"rss_kb", ResidentKb()}});
        }
    }
    // The tutorial has its own bound: a bot that cannot get on in it skips it, as a
    // player would, rather than playing it for ever.
    if (tutorial_ && tutorial_->tutorial && !tutorial_->tutorial->finished() &&
        Time::time - tutorialStart_ > options_.levelTimeout) {
        Log::Warning(Str("the tutorial did not end within ", options_.levelTimeout, " game seconds (step ",
                         tutorial_->tutorial->TutorialIndex, "): skipped"));
        ++stuck;
        tutorial_->tutorial->OnSkip();
    }
    scenes_.Update();
}

void LevelRunner::ApplyCameraRow(const Levelcamera& row) {
    if (!level_) return;
    if (!CameraMovement::Instance) {
        // The home's camera becomes the gameplay rig's: it sits on the rig as built, and
        // the dolly carries the rig from here on.
        Camera& cam = *level_->match.camera;
        cam.transform().localPosition = Vec3(0.f);
        cam.transform().localRotation = QuatIdentity();
        CameraHooks::Install(scene_, cam, content_.camera);
        Transform* root = &cam.transform();
        while (root->parent()) root = root->parent();
        if (level_->bridgeCamera) level_->bridgeCamera->CameraParent = &root->gameObject();
    }
    Vec3 centre = LevelTables::Get().level1Center;
    ArmyLevelManager* army = level_->match.army;
    if (army && army->MapIndex >= 0 && size_t(army->MapIndex) < army->MapPositions.size())
        centre = army->MapPositions[size_t(army->MapIndex)];
    CameraHooks::ApplyCameraRow(scene_, level_->match.camera, row, centre);
}

void LevelRunner::TurnOnPowers(int index) {
    if (UIManager* ui = UIManager::Instance) ui->TurnOnPowers(index);
}
void LevelRunner::TurnOffPowers(int index) {
    if (UIManager* ui = UIManager::Instance) ui->TurnOffPowers(index);
}
void LevelRunner::TurnOffAllPowers() {
    if (UIManager* ui = UIManager::Instance) ui->TurnOffAllPowers();
}
// A power works for the one turn it was started in.

void LevelRunner::Played() {
    last = {};
    last.visited = true;
    last.homeActions = homeBot_ ? homeBot_->actions() : 0;
    balanceAtPlay_ = DataHandler::DiamondValue();
}

void LevelRunner::EndLevel(bool won) {
    if (!levelOpen_) return;
    last.won = won;
    last.coins = DataHandler::DiamondValue() - balanceAtPlay_;
    levelOpen_ = false;
    ++levels;
    if (won) ++levelsWon;
    if (bot_) shots_ += bot_->shots();
}

void LevelRunner::ReloadGameScene() {
    if (Globals.isBonusLevel) {
        // A bonus course is not a level: the level of the same number comes next.
        ++bonusCourses;
        levelStart_ = Time::time;
        scenes_.LoadScene(kGameSceneIndex);
        ++reloads;
        MatchEvents::Emit("reload", {{"scene", kGameSceneIndex}, {"rss_kb", ResidentKb()}});
        return;
    }
    const GameManager* gm = level_ ? level_->match.gm : nullptr;
    if (levelOpen_) last.rounds = Globals.WinRoundCount + (gm && gm->levelComplete() ? 0 : 1);
    EndLevel(gm && gm->levelComplete());
    if (done()) return;
    scenes_.LoadScene(kGameSceneIndex);
    ++reloads;
    MatchEvents::Emit("reload", {{"scene", kGameSceneIndex}, {"rss_kb", ResidentKb()}});
}

}  // namespace pf
