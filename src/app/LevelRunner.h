#pragma once
// Plays whole levels from the saved progress, as a player goes through them: the
// start-up loader, the game scene, the home board (the board bot buys and merges),
// play, the walk, the rounds (the aim bot flicks), the level's end and the reload of
// the game scene, then the next level. The screen bot presses the screens' buttons
// through the input layer: play, next round, continue, quit and the popups' answers.
//
// Bots re-attach to each freshly loaded scene; the trace reports `reload` when the
// game scene is loaded again.

#include <functional>
#include <memory>
#include <optional>

#include "app/BonusBot.h"
#include "app/Bot.h"
#include "app/CameraForwarding.h"
#include "app/GameScene.h"
#include "app/HomeBot.h"
#include "app/LevelScene.h"
#include "app/ScreenBot.h"
#include "app/TutorialBot.h"
#include "app/TutorialScene.h"
#include "engine/core/SceneManager.h"

namespace pf {

class CustomeLoader;

struct LevelRunnerOptions {
    int levels = 1;                             // levels to play
    BotKind bot = BotKind::Aim;                 // the player's turns
    PlayerModel model = PlayerModel::Chosen();  // the aim bot's kind of player
    bool homeBot = true;                        // the board bot at home before play
    bool screenBot = true;                      // presses the screens' buttons (off: a test or a player does)
    bool tutorialBot = true;  // with a bot, plays the first-run tutorial too (off: a script does)
    bool pressPlay = true;    // the screen bot presses play too; off: it waits for the player's press
    bool takeOffers = false;  // the screen bot watches the videos offered
    bool shopVisits = false;  // the screen bot visits the shop now and then before play
    double answerDelay = 0;   // game seconds the screen bot looks at a button first (at least 0.2)
    // After each load of the game scene, before its first frame: views and HUDs attach here.
    std::function<void(LevelScene&, Scene&)> onSceneBuilt;
    // The same for each load of the first-run tutorial scene.
    std::function<void(TutorialScene&, Scene&)> onTutorialBuilt;
    int rank = -1;               // >= 0: every round's opponent rank
    double levelTimeout = 3000;  // game seconds before a level counts as stuck
    std::optional<PhysicsSolver> solver;
};

class LevelRunner : public CameraForwarding {
  public:
    LevelRunner(Scene& scene, const GameContent& content, LevelRunnerOptions options);
    ~LevelRunner() override;

    // Loads the start-up scene.
    void Begin();
    // Before and after each frame.
    void BeforeFrame();
    void AfterFrame();
    bool done() const { return levels >= options_.levels; }

    int levels = 0;  // levels ended
    int levelsWon = 0;
    int stuck = 0;  // levels that did not end in time
    int reloads = 0;
    int bonusCourses = 0;  // bonus courses left (they are not levels)
    int tutorials = 0;     // first-run tutorials ended
    // The last level: the home visit before it and what it came to.
    struct LevelResult {
        bool visited = false;  // play was pressed (at once on the very first level)
        int homeActions = 0;   // what the board bot did before
        bool won = false;
        int rounds = 0;
        int coins = 0;  // paid into the balance by the level
    } last;
    int shots() const {
        return shots_ + bonusShots_ + (tutorialBot_ ? tutorialBot_->shots() : 0) +
               (levelOpen_ && bot_ ? bot_->shots() : 0) + (bonusBot_ ? bonusBot_->shots() : 0);
    }
    LevelScene* current() { return level_.get(); }
    TutorialScene* tutorial() { return tutorial_.get(); }
    SceneManager& scenes() { return scenes_; }

    ScreenBot* screenBot() { return screenBot_.get(); }
    // The start-up loader while it shows (it removes itself once faded out).
    CustomeLoader* loader();

    // Hooks
    void ApplyCameraRow(const Levelcamera& row) override;
    void TurnOnPowers(int index) override;
    void TurnOffPowers(int index) override;
    void TurnOffAllPowers() override;
    // The screens' reload at a level's end: the level is over, the game scene loads again.
    void ReloadGameScene();

  private:
    void Attach();
    void EndTutorial();
    void EndLevel(bool won);
    void Played();

    Scene& scene_;
    const GameContent& content_;
    LevelRunnerOptions options_;
    SceneManager scenes_;
    std::unique_ptr<LevelScene> level_;
    std::unique_ptr<HomeBot> homeBot_;
    std::unique_ptr<Bot> bot_;
    std::unique_ptr<BonusBot> bonusBot_;
    std::unique_ptr<TutorialScene> tutorial_;
    std::unique_ptr<TutorialBot> tutorialBot_;
    std::unique_ptr<ScreenBot> screenBot_;
    Ref<CustomeLoader> loader_;
    int shots_ = 0;
    int bonusShots_ = 0;
    double levelStart_ = 0;
    double tutorialStart_ = 0;
    bool levelOpen_ = false;
    bool entered_ = false;  // the scene has run its first frame
    int balanceAtPlay_ = 0;
};

}  // namespace pf
