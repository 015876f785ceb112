/*
 * Leads the player through buying, merging and starting a battle by setting the flags the screens
 * show. The callbacks set on GridManager drive it: a purchase asks for phase 2 and a merge for
 * phase 3, each through a delayed sequence that replaces the one still pending. Update ends it
 * through TurnOffAll when play is pressed or no step is possible. From then on off_ makes every
 * phase start return at once.
 */
#include "tutorial/HomeMergeTutorial.h"

#include <map>

#include "economy/DataHandler.h"
#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "home/GridManager.h"
#include "levels/ArmyLevelManager.h"
#include "match/MatchEvents.h"

namespace pf {

void HomeMergeTutorial::Awake() {
    Instance = this;
}

void HomeMergeTutorial::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    if (GridManager* g = GridManager::instance) {
        // The callbacks capture this object, so the board must drop them before it is gone.
        g->onPawnBought = nullptr;
        g->onPawnsMerged = nullptr;
    }
}

void HomeMergeTutorial::StartPhase(int phase) {
    if (GridManager* g = GridManager::instance) {
        g->onPawnBought = [this] { OnPawnBought(); };
        g->onPawnsMerged = [this] { OnPawnsMerged(); };
    }
    if (phase == 1)
        StartTutorialPhase1();
    else if (phase == 2)
        StartTutorialPhase2();
    else if (phase == 3)
        StartTutorialPhase3();
}

void HomeMergeTutorial::Pending(Sequence s) {
    // A newer request replaces the older one and restarts the delay: two purchases within
    // DelayTute1 show phase 2 once. While waiting_ is set, Update does not judge whether a step is
    // possible.
    if (pending_.id) StopSequence(pending_);
    waiting_ = true;
    pending_ = StartSequence(std::move(s));
}

void HomeMergeTutorial::StartTutorialPhase1() {
    if (off_) return;
    isTutorialStart = true;
    phase_ = 1;
    TutorialCanvas = true;
    PawnButtonObject = true;
    StartButtonObject = PawnMergeObject = false;
    BattleButton = false;
    Shopicon = false;
    MatchEvents::Emit("tutorial", {{"scene", "home"}, {"step", 1}});
}

void HomeMergeTutorial::StartTutorialPhase2() {
    if (off_) return;
    PawnButtonObject = false;
    Pending(Phase2());
}

Sequence HomeMergeTutorial::Phase2() {
    co_await Wait(DelayTute1);
    waiting_ = false;
    if (off_) co_return;
    PawnMergeObject = true;
    TutorialCanvas = true;
    isTutorialStart = true;
    StartButtonObject = false;
    BattleButton = false;
    Shopicon = false;
    phase_ = 2;
    // The phase is saved only when it shows, so a game closed during the delay still has the
    // earlier phase saved.
    save::isHomeTuteOnemerge.Set(2);
    MatchEvents::Emit("tutorial", {{"scene", "home"}, {"step", 2}});
}

void HomeMergeTutorial::StartTutorialPhase3() {
    if (off_) return;
    PawnButtonObject = false;
    Pending(Phase3());
}

Sequence HomeMergeTutorial::Phase3() {
    co_await Wait(DelayTute2);
    waiting_ = false;
    if (off_) co_return;
    isTutorialStart = true;
    TutorialCanvas = true;
    PawnButtonObject = PawnMergeObject = false;
    StartButtonObject = true;
    BattleButton = true;
    phase_ = 3;
    save::isHomeTuteOnemerge.Set(3);
    MatchEvents::Emit("tutorial", {{"scene", "home"}, {"step", 3}});
}

void HomeMergeTutorial::TurnOffAll() {
    // Whatever was still on its way must not show, nor save an earlier phase over "done".
    off_ = true;
    if (pending_.id) StopSequence(pending_);
    pending_ = {};
    waiting_ = false;
    TutorialCanvas = PawnButtonObject = PawnMergeObject = StartButtonObject = false;
    BattleButton = true;
    isTutorialStart = false;
    phase_ = 0;
    save::isHomeTuteOnemerge.Set(4);
    MatchEvents::Emit("tutorial", {{"scene", "home"}, {"step", 4}});
}

void HomeMergeTutorial::OnPawnBought() {
    if (isTutorialStart) StartTutorialPhase2();
}

void HomeMergeTutorial::OnPawnsMerged() {
    // A merge during the wait for phase 2 cancels that wait, and the tutorial goes from phase 1
    // straight to 3.
    if (isTutorialStart) StartTutorialPhase3();
}

bool HomeMergeTutorial::StepPossible() const {
    const GridManager* g = GridManager::instance;
    // Without a board nothing can be judged, so the tutorial goes on.
    if (!g) return true;
    std::map<int, int> levels;
    bool pair = false;
    // Counts cells by level until one level is met twice: levels 1, 2, 1 give a pair at the third
    // cell.
    for (const GridManager::BoardCell& c : g->Board()) pair = pair || ++levels[c.level] >= 2;
    const bool buy = g->FreeCell() >= 0 && DataHandler::DiamondValue() >= g->NewPawnValue();
    // Phase 1 asks for a purchase (a merge jumps ahead); phase 2 for a merge, or a
    // purchase that makes a pair.
    return pair || buy;
}

void HomeMergeTutorial::Update() {
    if (!isTutorialStart) return;
    const ArmyLevelManager* army = ArmyLevelManager::Instance;
    if (army && army->playPressed()) {
        TurnOffAll();
        return;
    }
    // A phase that hides play must leave the player a way on.
    if ((phase_ == 1 || phase_ == 2) && !waiting_ && !StepPossible()) TurnOffAll();
}

}  // namespace pf
