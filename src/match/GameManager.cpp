/*
 * Runs a match between the player's side and the computer sides: spawning, turns, rest checks,
 * drag and the end of each round. PlayerTeam1 holds the computer bodies grouped by side,
 * PlayerTeam2 the player's, and most of the work here walks these two lists. Each frame Update
 * looks for an emptied list, refreshes the markers and, once a shot has come to rest, starts one
 * delayed SwitchTurn. CurrentGamestatus gates this: the turn starters set it to Playing after a
 * delay, and the win and loss methods set it to Over. BridgrLevelStart clears the lists before a
 * new level fills them.
 */
#include "match/GameManager.h"

// Index
// [SECTION] Lifecycle
// [SECTION] Per-frame loop
// [SECTION] Turn cycle
// [SECTION] Pieces leaving play and round decisions
// [SECTION] Force and damping look-ups
// [SECTION] Level start
// [SECTION] Helpers

#include <algorithm>
#include <cmath>

#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "home/GridManager.h"
#include "levels/ArenaTables.h"
#include "match/Globals.h"
#include "match/LevelOffers.h"
#include "match/MatchEvents.h"
#include "match/MatchHooks.h"
#include "match/RoundTrophyAnimation.h"
#include "pieces/ObjectPool.h"
#include "pieces/OpponentAI.h"
#include "pieces/PieceTables.h"
#include "pieces/PlayerController.h"

namespace pf {

// [SECTION] Lifecycle -------------------------------------------------------------

GameManager::GameManager() = default;
// Defined here, where ObjectPool is a complete type, as a unique_ptr needs that to delete what it
// holds.
GameManager::~GameManager() = default;

void GameManager::Awake() {
    instance = this;
    HitParticlePool = std::make_unique<ObjectPool>(scene(), std::vector<std::string>{"HitParticle"}, 1);
    SizeUpParticlePool = std::make_unique<ObjectPool>(scene(), std::vector<std::string>{"SizeUpParticle"}, 1);
    Time::targetFrameRate = 60;
    save::HomeExtraCoin.Set(1);
    save::ShopExtracoin.Set(1);
    Globals.isHome = true;
    TrajectoryMultiplayer = PerspectiveTrajectoryMultiplayer;
    StoneModelIndex = 1;
    MatchHooks::Get().ProgressionEvent("start", "Game Start");
    Globals.isFirstLevel = false;
}

void GameManager::Start() {
    ChooseEntryPath();
}

void GameManager::OnDestroy() {
    // Another manager may have taken over `instance` by now; its pointer must survive this one's
    // end.
    if (instance == this) instance = nullptr;
    // Slow motion is the match's; the next scene starts in normal time.
    Time::timeScale = 1;
}

// [SECTION] Per-frame loop --------------------------------------------------------

void GameManager::Update() {
    // A bonus course has no teams and no turns: its own manager runs it.
    if (Globals.isBonusLevel) return;
    // PlayerTeam1 is a list of sides, so it is empty only when there are no sides at all. Sides
    // whose pieces are gone still count here; WinTeamcheckSequence is what notices that all of
    // them have been emptied.
    if (PlayerTeam1.empty() && CurrentGamestatus == GameStatus::Playing) {
        WinTeam2();
    } else if (PlayerTeam2.empty() && CurrentGamestatus == GameStatus::Playing) {
        WinTeam1();
    }
    ShowTurnMarkers();
    if (CurrentGamestatus == GameStatus::Start || Globals.isBonusLevel) return;
    if (!SteadyTest()) {
        steady = false;
        return;
    }
    steady = true;
    // The turn change for this shot is already under way. Dropping the step mark lets the next
    // shot take a fresh one.
    if (isSwitched) {
        shotStep_ = -1;
        return;
    }
    // A launch's force acts at the next physics step, and a frame may have none: until a
    // step has run since the shot was seen, its piece has not begun to move.
    const int64_t steps = PhysicsWorld::Of(scene()).stepCount();
    if (shotStep_ < 0) shotStep_ = steps;
    // If the shot is first seen at step 500, frames that still read 500 do nothing. At 501 or
    // later, with every piece at rest, the turn changes.
    if (steps > shotStep_) {
        StartSequence(IESwitchTurn());
        isSwitched = true;
        shotStep_ = -1;
    }
}

// The length of a velocity that has StopSpeed on all three axes. A StopSpeed of 0.1 gives a limit
// of about 0.173, to be compared with the whole speed and not with single axes.
float GameManager::RestSpeed() const {
    return StopSpeed * std::sqrt(3.f);
}

// One body above the limit is enough to fail the test. Empty references are skipped, so destroyed
// bodies cannot hold up the turn, and empty lists count as steady.
bool GameManager::SteadyTest() const {
    const float limit = RestSpeed();
    for (auto& side : PlayerTeam1)
        for (auto& body : side.AiTeam)
            if (body && glm::length(body->velocity()) > limit) return false;
    for (auto& body : PlayerTeam2)
        if (body && glm::length(body->velocity()) > limit) return false;
    return true;
}

void GameManager::ShowTurnMarkers() {
    // Each list is taken whole before any marker changes, as a marker's activation
    // may run other code.
    std::vector<PlayerController*>& pieces = markerPieces_;
    pieces.clear();
    if (CurrentGamestatus == GameStatus::Over && !Globals.isBonusLevel) {
        AddPlayerPieces(pieces);
        for (auto* p : pieces) p->ShowTurnMarker(false);
        return;
    }
    // `steady` still holds the previous frame's answer, as Update calls this before its own test.
    // While pieces move, the markers stay as they were.
    if (CurrentGamestatus != GameStatus::Playing || !steady) return;
    // SwitchTurn sets the turn number to 1 as the player's turn begins, so 1 means the player is
    // on move and anything higher that a computer side has started.
    if (currentPlayerTurn == 1) {
        AddAllPieces(pieces);
        for (auto* p : pieces)
            if (p->isAI) p->ShowTurnMarker(false);
        // A touch on a piece that has gone or left play since (its release was ignored
        // while the arena moved) counts as no touch, or no marker would ever show again.
        PlayerController* selected = SelectedPlayerController.Get();
        std::vector<PlayerController*>& mine = markerMine_;
        mine.clear();
        AddPlayerPieces(mine);
        // During a touch on one of the player's pieces only that piece keeps its marker; otherwise
        // all of them show one.
        const bool touching =
            isplayertouchDown && selected && std::find(mine.begin(), mine.end(), selected) != mine.end();
        for (auto* p : mine) p->ShowTurnMarker(!touching || p == selected);
    } else if (currentPlayerTurn > 1) {
        AddPlayerPieces(pieces);
        for (auto* p : pieces) p->ShowTurnMarker(false);
    }
}

// [SECTION] Turn cycle ------------------------------------------------------------

void GameManager::FirstPlayerTurn() {
    // Zero leads SwitchTurn into the player's branch whatever the number of sides, since 0 % (n +
    // 1) is 0.
    currentPlayerTurn = 0;
    StartSequence(IESwitchTurn2(playerStartTurnDelay));
}

void GameManager::SwitchFirstAiTurn() {
    // One leads SwitchTurn to the first computer side, or to the player when there are no sides,
    // as 1 % 1 is 0.
    currentPlayerTurn = 1;
    StartSequence(IESwitchTurn2(aiStartTurnDelay));
}

void GameManager::FirstPlayerTurnRewind() {
    currentPlayerTurn = 0;
    StartSequence(IESwitchTurnRewind(playerStartTurnDelay));
}

Sequence GameManager::IESwitchTurn2(float delay) {
    co_await Wait(delay);
    // Must come before SwitchTurn: its computer branch shoots and moves the turn number on only
    // while the status is Playing.
    CurrentGamestatus = GameStatus::Playing;
    SwitchTurn(0);
}

Sequence GameManager::IESwitchTurnRewind(float delay) {
    co_await Wait(delay);
    CurrentGamestatus = GameStatus::Playing;
    // The argument 1 marks a rewind: the player's branch then leaves out its camera zoom.
    SwitchTurn(1);
}

Sequence GameManager::IESwitchTurn() {
    // Unlike the turn starters, this leaves the status alone, so a round that ends during the wait
    // is not set back to Playing.
    co_await Wait(TurnChangeDelay);
    SwitchTurn(0);
}

Sequence GameManager::ZoomOurForSwitchTurnSequence() {
    if (CurrentGamestatus != GameStatus::Playing) co_return;
    co_await Wait(ZopomInDelay);
    // Asked again after the wait, as the round may have ended meanwhile.
    if (CurrentGamestatus == GameStatus::Playing)
        MatchHooks::Get().CameraZoomInOutBasedOnRequirementAdditional(5);
}

void GameManager::ZoomOurForSwitchTurn() {
    StartSequence(ZoomOurForSwitchTurnSequence());
}

Sequence GameManager::DelayedPower0Activate() {
    co_await Wait(ShieldStartDelay);
    MatchHooks::Get().TurnOnPowers(0);
}

// Starts the turn that currentPlayerTurn names and moves the number on to the next. Zero is the
// player, 1 to n are the computer sides. With two sides: 0 starts the player and leaves 1; 1
// starts side 0 and leaves 2; 2 starts side 1 and leaves 3; 3 % 3 is 0, so the player is next.
void GameManager::SwitchTurn(int rewind) {
    if (Globals.isBonusLevel) return;
    OpponentAI* ai = OpponentAI::Instance;
    const int n = ai ? int(ai->PlayerTeam.size()) : 0;
    MatchHooks& hooks = MatchHooks::Get();
    // Without an OpponentAI n is 0, and any number % 1 is 0, so the branch that uses `ai`
    // unchecked is never entered.
    if (currentPlayerTurn % (n + 1) != 0) {
        SetControllersEnabled(PlayerPieces(), false);
        // Catches a number beyond the sides that is no multiple of n + 1: with two sides, 5 % 3 is
        // 2, yet there is no side 4. The round of turns starts over with the player.
        if (currentPlayerTurn > n) {
            currentPlayerTurn = 0;
            SwitchTurn(0);
            return;
        }
        const int k = currentPlayerTurn - 1;
        // A side without pieces is passed over. Each nested call is one number further on, so the
        // recursion ends at n + 1, the player's turn, at the latest.
        if (ai->PlayerTeam[k].aiTeams.empty()) {
            currentPlayerTurn += 1;
            SwitchTurn(0);
            return;
        }
        StandUpAllPlayer();
        Globals.CurrentAiPlayerIndex = k;
        // Outside Playing no shot is made and the number stays, so the same side is still next.
        if (CurrentGamestatus == GameStatus::Playing) {
            TurnOffSwordAfterPlayerTurn();
            StartSequence(DelayedPower0Activate());
            MatchEvents::Emit("turn", {{"who", "ai"}, {"side", k}, {"timeScale", Time::timeScale}});
            ai->LetsShoot(k);
            hooks.StartTrack();
            // Only the shooting side's controllers stay on; those of the other computer sides are
            // switched off along with the player's.
            for (int s = 0; s < n; ++s) SetControllersEnabled(AiPieces(s), s == k);
            currentPlayerTurn += 1;
        }
    } else {
        StandUpAllPlayer();
        currentPlayerTurn = 1;
        isAITurn = false;                  // the computer's turn ends when the player's begins
        Globals.isplayerturnover = false;  // a new turn: the player may launch again
        TurnoffShieldAfterAITurn();
        Globals.activatedPowers = 0;
        SetControllersEnabled(PlayerPieces(), true);
        hooks.TurnOffPowers(0);
        hooks.TurnOnPowers(1);
        if (rewind == 0 && CurrentGamestatus == GameStatus::Playing)
            hooks.CameraZoomInOutBasedOnRequirementAdditional(-5);
        hooks.StartCameraMove();
        if (ai) {
            ai->TurnOffCriticalText();
            ai->lastShootIndex = 99;
        }
        if (CurrentGamestatus == GameStatus::Playing)
            MatchEvents::Emit("turn", {{"who", "player"}, {"timeScale", Time::timeScale}});
    }
    hooks.ToggleT1();
}

void GameManager::StandUpAllPlayer() {
    for (auto* p : AllPieces()) p->DummyOnEnable();
}

void GameManager::UpdateAIPlayer() {
    OpponentAI* ai = OpponentAI::Instance;
    if (!ai) return;
    // Sets each piece's aiIndex to its side's place in ai->PlayerTeam. RemovePlayerFromList and
    // the water credit depend on that number to tell sides apart.
    for (size_t k = 0; k < ai->PlayerTeam.size(); ++k)
        for (auto& g : ai->PlayerTeam[k].aiTeams)
            if (g)
                if (auto* pc = g->GetComponent<PlayerController>()) pc->aiIndex = int(k);
}

// [SECTION] Pieces leaving play and round decisions ---------------------------------

void GameManager::RemovePlayerFromList(Rigidbody* body, int aiteamindex) {
    if (!body) return;
    // An index outside the sides only skips this search; the body is still looked for in the
    // player's list.
    if (!PlayerTeam1.empty() && aiteamindex >= 0 && aiteamindex < int(PlayerTeam1.size())) {
        auto& team = PlayerTeam1[aiteamindex].AiTeam;
        auto it = std::find(team.begin(), team.end(), Ref<Rigidbody>(body));
        if (it != team.end()) team.erase(it);
    }
    auto it = std::find(PlayerTeam2.begin(), PlayerTeam2.end(), Ref<Rigidbody>(body));
    if (it == PlayerTeam2.end()) return;
    if (!body->gameObject().CompareTag("Player2Boss") && !Globals.isFirstLevel) {
        // Board pieces are addressed by their place in PlayerTeam2, so the place must be worked
        // out and passed on before the erase below shifts the later ones.
        const int i = int(it - PlayerTeam2.begin());
        if (GridManager* grid = GridManager::instance; grid && !grid->PlayerObject.empty())
            grid->RemoveBoardPiece(i);
        else
            MatchHooks::Get().RemoveBoardPiece(i);
    }
    // The iterator was found before the board call, so that call must not change PlayerTeam2.
    PlayerTeam2.erase(it);
}

Sequence GameManager::WinTeamcheckSequence(int side) {
    co_await Wait(gameOverPlayereDestroyEffectDelayDirect);
    OpponentAI* ai = OpponentAI::Instance;
    // The side's pawns leave play with their king, knocked out by nobody.
    for (auto* p : AiPieces(side)) {
        // AiPieces returns a list of its own, so pieces that drop out of PlayerTeam1 during the
        // loop do not disturb it. Every piece leaves play, but the effect and the hiding are for
        // those tagged exactly Player1, and only while the round is still on.
        p->LeavePlay();
        if (CurrentGamestatus != GameStatus::Playing || !p->gameObject().CompareTag("Player1")) continue;
        Transform& t = p->transform();
        scene().Instantiate(AIDestroyEffect, t.position(), QuatIdentity(),
                            CloneParent ? &CloneParent->transform() : nullptr);
        p->gameObject().SetActive(false);
    }
    // The side is emptied, not erased, so the indices of the sides after it stay valid. Its list
    // in OpponentAI is emptied too, which makes SwitchTurn pass it over.
    if (side >= 0 && side < int(PlayerTeam1.size())) PlayerTeam1[side].AiTeam.clear();
    if (ai && side >= 0 && side < int(ai->PlayerTeam.size())) ai->PlayerTeam[side].aiTeams.clear();
    if (ai) ai->CheckTheTurn(side);
    bool allEmpty =
        std::all_of(PlayerTeam1.begin(), PlayerTeam1.end(), [](auto& s) { return s.AiTeam.empty(); });
    // Calling this for a round that is already over does no harm, as WinTeam2 returns at once.
    if (allEmpty) WinTeam2();
}

void GameManager::WinTeamcheck(int side) {
    StartSequence(WinTeamcheckSequence(side));
}

int GameManager::RoundTarget() const {
    return GiveMeRoundDetailIndex(Globals.CurrentLevel);
}

void GameManager::WinTeam2() {
    // Over is set just below, so a second report of the same win, from Update or from
    // WinTeamcheckSequence, is not counted twice.
    if (CurrentGamestatus == GameStatus::Over) return;
    MatchHooks& hooks = MatchHooks::Get();
    CurrentGamestatus = GameStatus::Over;
    hooks.TurnOffAllIndicator();
    hooks.TurnOffAllPowers();
    isWin = true;
    WinnerText = "You win!";
    hooks.ShowWinnerText(WinnerText);
    Globals.WinRoundCount += 1;
    hooks.AddWinCount();
    // The level is complete once the wins reach the target. With a target of 2, the first win
    // skips this block and only plans the clearing and the round change below.
    if (Globals.WinRoundCount >= RoundTarget()) {
        if (!directRound_)
            Invoke("LevelWinDiamondbasedonRemainPlayer", crownEffectDelayLevelWinDiamonds,
                   [this] { LevelWinDiamondbasedonRemainPlayer(); });
        Invoke("RoundWinCrownEffectWithDelay", crownEffectDelayforRoundWin,
               [this] { RoundWinCrownEffectWithDelay(); });
        hooks.LevelWinCamera();
        hooks.ProgressionEvent("complete", "V2Complete " + std::to_string(Globals.CurrentLevel));
    }
    MatchEvents::Emit("round", {{"result", "win"}});
    MatchEvents::Emit("coins", {{"coins", Globals.CurrentRoundDiamond}});
    // The names given to Invoke are keys: WinTeam1Direct cancels these steps by the same strings,
    // so a name changed here must be changed there as well.
    Invoke("ClearOtherPlayer2", gameOverPlayereDestroyEffectDelayG4, [this] { ClearOtherPlayer2(); });
    Invoke("RoundChanging", gameOverRoundChangingDelayG4, [this] { RoundChanging(); });
}

// The part of a loss shared by WinTeam1 and WinTeam1Direct. It does not set the status or hide
// powers and indicators; the callers do that first. withTrophy is false when the loss comes
// through WinTeam1Direct.
void GameManager::LoseSteps(bool withTrophy) {
    isWin = false;
    WinnerText = "You Lose!";
    MatchHooks::Get().ShowWinnerText(WinnerText);
    KeepLostShot();
    Invoke("RoundWinCrownEffectWithDelayAI", crownEffectDelayforFinalRoundWinAI,
           [this] { RoundWinCrownEffectWithDelayAI(); });
    Invoke("ClearOtherPlayer1", gameOverPlayereDestroyEffectDelayG4, [this] { ClearOtherPlayer1(); });
    Invoke("RoundChanging", gameOverRoundChangingDelayG4, [this] { RoundChanging(); });
    MatchEvents::Emit("round", {{"result", "loss"}});
    MatchEvents::Emit("coins", {{"coins", Globals.CurrentRoundDiamond}});
    if (withTrophy && RoundTrophyAnimation::Instance) RoundTrophyAnimation::Instance->WinAIRoundMatch();
}

void GameManager::WinTeam1() {
    // Update may find the player's list empty after the round was decided another way; the first
    // result stands.
    if (CurrentGamestatus == GameStatus::Over) return;
    MatchHooks& hooks = MatchHooks::Get();
    hooks.RefreshCoinText();
    hooks.TurnOffAllPowers();
    CurrentGamestatus = GameStatus::Over;
    hooks.TurnOffAllIndicator();
    LoseSteps(true);
}

// Ends the round as a loss even when it has just been won, which WinTeam1 refuses to do. A second
// call changes nothing: by then the status is Over and LoseSteps has cleared isWin.
void GameManager::WinTeam1Direct() {
    MatchHooks& hooks = MatchHooks::Get();
    if (CurrentGamestatus != GameStatus::Over) {
        hooks.RefreshCoinText();
        CurrentGamestatus = GameStatus::Over;
        hooks.TurnOffAllIndicator();
        hooks.TurnOffAllPowers();
        LoseSteps(false);
    } else if (isWin && Globals.WinRoundCount < RoundTarget()) {
        // The king fell after a round win that did not finish the level: it is a loss.
        // The win's pending steps go and what it counted is taken back, so the round
        // ends once, as a loss.
        for (const char* step : {"ClearOtherPlayer2", "RoundChanging", "LevelWinDiamondbasedonRemainPlayer",
                                 "RoundWinCrownEffectWithDelay"})
            CancelInvoke(step);
        Globals.WinRoundCount -= 1;
        // The saved count goes down with the round count but is held at zero.
        save::WinCount.Set(std::max(save::WinCount.Get() - 1, 0));
        hooks.RefreshCoinText();
        hooks.TurnOffAllPowers();
        hooks.TurnOffAllIndicator();
        LoseSteps(false);
    }
}

// [SECTION] Force and damping look-ups ----------------------------------------------

namespace {
// Picks a table row by level and returns a pointer into the table, which holds only while the
// table is unchanged. An empty table gives null, which the look-ups below turn into 0.
template <class Row>
const Row* RowFor(const std::vector<Row>& rows, int level) {
    if (rows.empty()) return nullptr;
    return &rows[LastRowAtOrBelow(rows, level, [](const Row& r) { return r.LevelIndex; })];
}

// Piece levels outside the list take its nearest end: with four values, level 7 reads the last and
// -1 the first. An empty list gives 0.
float Column(const std::vector<float>& values, int plevel) {
    if (values.empty()) return 0;
    return values[size_t(std::clamp(plevel, 0, int(values.size()) - 1))];
}
}  // namespace

// Level 5 is the boss and has a field of its own outside the per-level list. The four look-ups
// below follow the same pattern and differ only in table and column.
float GameManager::giveMeDragForce(int c, int p) const {
    const DragClass* r = RowFor(DragForce, c);
    return !r ? 0 : p == 5 ? r->DragforcePlayerBoss : Column(r->DragforcePlayer, p);
}

float GameManager::giveMeDragAmount(int c, int p) const {
    const DragAmountClass* r = RowFor(DragAmount, c);
    return !r ? 0 : p == 5 ? r->DragAmountPlayerBoss : Column(r->DragAmountPlayer, p);
}

float GameManager::giveMeFireDragAmount(int c, int p) const {
    const DragAmountClass* r = RowFor(DragAmount, c);
    return !r ? 0 : p == 5 ? r->FireDragAmountPlayerBoss : Column(r->FireDragAmountPlayer, p);
}

float GameManager::giveMeAIDragAmount(int c, int p) const {
    const DragAmountClass* r = RowFor(AIDragAmount, c);
    return !r ? 0 : p == 5 ? r->DragAmountPlayerBoss : Column(r->DragAmountPlayer, p);
}

float GameManager::giveMeAIFireDragAmount(int c, int p) const {
    const DragAmountClass* r = RowFor(AIDragAmount, c);
    return !r ? 0 : p == 5 ? r->FireDragAmountPlayerBoss : Column(r->FireDragAmountPlayer, p);
}

// For the player's shot: the player's pieces get the fire drag of the current level, the
// computer's their ordinary drag by AI rank. SetAIDragAmountWhileFire is the mirror image, so the
// two must be changed together. Without an OpponentAI the rank is 0.
void GameManager::SetPlayersDragAmountWhileFire() {
    int rank = OpponentAI::Instance ? OpponentAI::Instance->CurrentAIRankingLevel : 0;
    for (auto* p : PlayerPieces())
        p->rb()->drag = giveMeFireDragAmount(Globals.CurrentLevel, p->CurrentLevel);
    for (auto* p : AllPieces())
        if (p->isAI) p->rb()->drag = giveMeAIDragAmount(rank, p->CurrentLevel);
}

void GameManager::SetAIDragAmountWhileFire() {
    int rank = OpponentAI::Instance ? OpponentAI::Instance->CurrentAIRankingLevel : 0;
    for (auto* p : PlayerPieces()) p->rb()->drag = giveMeDragAmount(Globals.CurrentLevel, p->CurrentLevel);
    // The rank picks the row for the computer's pieces, where the player's use the current level.
    for (auto* p : AllPieces())
        if (p->isAI) p->rb()->drag = giveMeAIFireDragAmount(rank, p->CurrentLevel);
}

// [SECTION] Level start -----------------------------------------------------------

void GameManager::BridgrLevelStart() {
    // The last round's pieces go with it: their bodies leaving the arena as they are
    // destroyed knock nobody out and pay nothing.
    if (CloneParent)
        for (Transform* c : std::vector<Transform*>(CloneParent->transform().children())) {
            if (auto* pc = c->gameObject().GetComponent<PlayerController>()) pc->LeavePlay();
            // The loop runs over a copy of the child list, so children that drop off the parent do
            // not upset it.
            scene().Destroy(&c->gameObject());
        }
    directRound_ = false;
    // Growth belongs to its level: the kings and top pawns of a new level start at their size.
    PieceTables::Get().extraScaleForKing = 0;
    PieceTables::Get().extraScaleForQueenA = 0;
    Globals.CurrentRoundCount = 0;
    // Every count of the level's round wins starts here together.
    Globals.WinRoundCount = 0;
    Globals.LevelContinuouslyWin = 0;
    Globals.LastRoundWinNumber = 0;
    // A touch left over from the last round (released while pieces still moved) must
    // not carry into this one.
    SelectedPlayerController = {};
    isplayertouchDown = false;
    isMouseDown = false;
    // Both lists must be empty before the next spawn: BuildComputerSides appends to PlayerTeam1,
    // and leftover sides would shift the new ones away from their aiIndex.
    PlayerTeam1.clear();
    PlayerTeam2.clear();
    MatchHooks::Get().ProgressionEvent("start", " V2Start " + std::to_string(Globals.CurrentLevel));
    if (OpponentAI* ai = OpponentAI::Instance) {
        ai->myTeam.clear();
        ai->PlayerTeam.clear();
    }
    if (LevelsGameScreenleveltransform)
        for (Transform* c : std::vector<Transform*>(LevelsGameScreenleveltransform->transform().children()))
            scene().Destroy(&c->gameObject());
    if (OpponentAI::Instance) OpponentAI::Instance->SelectColorOfAI();
    Globals.isHome = false;
    Globals.isGameOverScreenBoolOn = false;
}

void GameManager::StartGameBridge(Vec3 offsets) {
    StartSequence(StartGameBridgeSequence(offsets));
    LevelOffers::Get().ShowGameplay();
}

// Creates a piece under CloneParent, marks its owner and skin, then sizes it for its level.
// Returns null when no object comes back or it has no PlayerController, and callers must allow for
// that.
PlayerController* GameManager::SpawnPiece(const std::string& prefab, Vec3 position, Quat rotation, int level,
                                          bool ai, int side, int skin) {
    GameObject* g =
        scene().Instantiate(prefab, position, rotation, CloneParent ? &CloneParent->transform() : nullptr);
    if (!g) return nullptr;
    auto* pc = g->GetComponent<PlayerController>();
    if (!pc) return nullptr;
    pc->isAI = ai;
    pc->aiIndex = side;
    pc->AiSkinIndex = skin;
    pc->BridgeScaling(level, 0);
    return pc;
}

// Spawns the computer sides of one layout into two parallel lists: bodies in PlayerTeam1, objects
// in ai->PlayerTeam. Only the second is cleared here, so PlayerTeam1 must be empty on entry for a
// side to have the same index in both.
void GameManager::BuildComputerSides(Vec3 offsets, int layoutIndex, Vec3 placement) {
    OpponentAI* ai = OpponentAI::Instance;
    const ArenaTables& arena = ArenaTables::Get();
    if (!ai || arena.LevelPrefab.empty()) return;
    ai->PlayerTeam.clear();
    // An index past the table takes the last layout: with 10 layouts, 12 becomes 9.
    size_t e = size_t(std::clamp(layoutIndex, 0, int(arena.LevelPrefab.size()) - 1));
    const SpawnLayout& layout = arena.LevelPrefab[e];
    std::vector<nlohmann::json> sidesTrace;
    int sideIndex = 0;
    for (size_t c = 0; c < layout.sides.size(); ++c) {
        const SpawnSide& sideDef = layout.sides[c];
        // Inactive sides take no sideIndex, while `c` counts them for the skin look-up. If the
        // middle one of three is off, the others have `c` 0 and 2 but become sides 0 and 1.
        if (!sideDef.active) continue;
        int skin = 1;
        if (e < arena.playersSpwanPositions.size() && c < arena.playersSpwanPositions[e].aiPlayers.size())
            skin = arena.playersSpwanPositions[e].aiPlayers[c].SkinIndex;
        AITeamClass team;
        AiPlayerGameobject aiTeam;
        nlohmann::json trace = nlohmann::json::array();
        for (const SpawnSpot& spot : sideDef.spots) {
            if (!spot.active) continue;
            // objectIndex 0 marks the king and chooses its prefab; the same number is also passed
            // on as the piece's level.
            bool king = spot.objectIndex == 0;
            PlayerController* pc =
                SpawnPiece(king ? AiPrefabBoss : AiPrefab, spot.position + offsets + placement,
                           EulerDegrees({0, spot.yaw, 0}), spot.objectIndex, true, sideIndex, skin);
            if (!pc) continue;
            // With several kings, the one spawned last stays in AiBoss.
            if (king) AiBoss = &pc->gameObject();
            team.AiTeam.push_back(pc->rb());
            aiTeam.aiTeams.push_back(&pc->gameObject());
            trace.push_back(MatchEvents::Piece(*pc));
        }
        // A side is added even when none of its pieces spawned, which keeps both lists in step;
        // SwitchTurn passes over it.
        PlayerTeam1.push_back(std::move(team));
        ai->PlayerTeam.push_back(std::move(aiTeam));
        sidesTrace.push_back(std::move(trace));
        ++sideIndex;
    }
    lastSpawnTrace_ = std::move(sidesTrace);
}

Sequence GameManager::StartGameBridgeSequence(Vec3 offsets) {
    Globals.CurrentTotalDiamonds = 0;
    Globals.isTallyPaid = false;
    Globals.CurrentRoundDiamond = 0;
    Globals.DiamondBonusMultiplier = 1;
    Globals.isRevived = false;
    Globals.isAIFirstShoot = true;
    Globals.isSwordPowerUsedForThisLevel = false;
    Globals.isShieldPowerUsedForThisLevel = false;
    Globals.isFinalWin = false;
    Globals.coinforDisplay = MatchHooks::Get().DiamondValue();
    Globals.currentRoundIndex = 0;

    levelComplete_ = false;
    levelQuit_ = false;
    // The pieces must be in their lists before the first turn sets Playing, because Update takes
    // an empty list during play for a finished round.
    SetUpRoundArena(offsets, false);
    SpawnPlayerSide();

    MatchHooks::Get().AnimationCamera();
    MatchHooks::Get().RefreshItems();
    MatchHooks::Get().StartRecord();
    TurnOffPowers();
    Globals.isplayerturnover = false;
    FirstPlayerTurn();
    co_await Wait(1);
    MatchHooks::Get().SavePlayersData();
}

// Orders the bodies within each side by rising level. Empty references and bodies without a
// controller count as level 0, and equal levels may end up in any order. ai->PlayerTeam is not
// sorted along, so a place within a side need not match between the two lists.
void GameManager::sortingAIBasedOnlevel() {
    auto level = [](const Ref<Rigidbody>& b) {
        auto* pc = b ? b->gameObject().GetComponent<PlayerController>() : nullptr;
        return pc ? pc->CurrentLevel : 0;
    };
    for (auto& side : PlayerTeam1)
        std::sort(side.AiTeam.begin(), side.AiTeam.end(),
                  [&](auto& a, auto& b) { return level(a) < level(b); });
}

// The same order for the player's bodies. It changes the places by which RemovePlayerFromList
// addresses board pieces.
void GameManager::sortingPlayerBasedOnlevel() {
    auto level = [](const Ref<Rigidbody>& b) {
        auto* pc = b ? b->gameObject().GetComponent<PlayerController>() : nullptr;
        return pc ? pc->CurrentLevel : 0;
    };
    std::sort(PlayerTeam2.begin(), PlayerTeam2.end(), [&](auto& a, auto& b) { return level(a) < level(b); });
}

// [SECTION] Helpers ---------------------------------------------------------------

namespace {
// Null for an empty reference as well as for a body without a controller, so the lists built below
// hold no null entries.
PlayerController* ControllerOf(const Ref<Rigidbody>& body) {
    return body ? body->gameObject().GetComponent<PlayerController>() : nullptr;
}
}  // namespace

// Returns a fresh list that stays as it is when pieces leave the team. The Add variants append to
// the caller's list, which lets ShowTurnMarkers reuse its storage every frame.
std::vector<PlayerController*> GameManager::PlayerPieces() const {
    std::vector<PlayerController*> out;
    AddPlayerPieces(out);
    return out;
}

void GameManager::AddPlayerPieces(std::vector<PlayerController*>& out) const {
    for (auto& b : PlayerTeam2)
        if (auto* pc = ControllerOf(b)) out.push_back(pc);
}

std::vector<PlayerController*> GameManager::AiPieces(int side) const {
    std::vector<PlayerController*> out;
    AddAiPieces(side, out);
    return out;
}

void GameManager::AddAiPieces(int side, std::vector<PlayerController*>& out) const {
    // An unknown side adds nothing, so callers may pass an unchecked index.
    if (side < 0 || side >= int(PlayerTeam1.size())) return;
    for (auto& b : PlayerTeam1[size_t(side)].AiTeam)
        if (auto* pc = ControllerOf(b)) out.push_back(pc);
}

std::vector<PlayerController*> GameManager::AllPieces() const {
    std::vector<PlayerController*> out;
    AddAllPieces(out);
    return out;
}

void GameManager::AddAllPieces(std::vector<PlayerController*>& out) const {
    // Computer sides come first, in side order, and the player's pieces last.
    for (size_t s = 0; s < PlayerTeam1.size(); ++s) AddAiPieces(int(s), out);
    AddPlayerPieces(out);
}

void GameManager::SetControllersEnabled(const std::vector<PlayerController*>& pieces, bool on) {
    for (auto* p : pieces) p->SetEnabled(on);
}

}  // namespace pf
