// GameManager: second chances after a lost round. The move-back plays the last shot
// backwards on screen and rebuilds the arena exactly as the snapshot holds it (every
// side and piece, the home board's lists, the round's coins); the revive builds the
// round again on a fresh island with the army that started it. Each needs a granted
// video and is taken at most once per round.
//
// Index
// [SECTION] Snapshot
// [SECTION] Offers
// [SECTION] Move-back
// [SECTION] Revive
// [SECTION] Rebuilding

#include <algorithm>

#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/physics/RewindGroup.h"
#include "engine/physics/Rigidbody.h"
#include "home/GridManager.h"
#include "levels/ArmyLevelManager.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "match/LevelOffers.h"
#include "match/MatchEvents.h"
#include "match/MatchHooks.h"
#include "match/Shoot3DManager.h"
#include "pieces/OpponentAI.h"
#include "pieces/PieceTables.h"
#include "pieces/PlayerController.h"
#include "services/AdsService.h"

namespace pf {

namespace {
// An empty reference and a body that carries no PlayerController both give null, so the callers
// filter with one test.
PlayerController* PieceOf(const Ref<Rigidbody>& body) {
    return body ? body->gameObject().GetComponent<PlayerController>() : nullptr;
}

// Rotation is kept as Euler degrees, which RebuildFromSnapshot turns back with EulerDegrees. Scale
// is the local one, the same value the rebuild writes back. Only computer pieces record a skin;
// the player's pieces carry 0.
RevivePlayerData Snap(const PlayerController& pc) {
    RevivePlayerData d;
    const Transform& t = pc.transform();
    d.transforem.position = t.position();
    d.transforem.rotation = ToEulerDegrees(t.rotation());
    d.transforem.scale = t.localScale;
    d.playerLevelIndex = pc.CurrentLevel;
    d.skinIndex = pc.isAI ? pc.AiSkinIndex : 0;
    return d;
}
}  // namespace

// [SECTION] Snapshot --------------------------------------------------------------

void GameManager::SavePlayersData() {
    // A rebuild in progress describes an arena that is about to go.
    if (second_.running) return;
    // Both lists are refilled from empty, so a new snapshot replaces the last one instead of
    // adding to it.
    PlayerTeam1Data.clear();
    PlayerTeam2Data.clear();
    int pieces = 0;
    for (const AITeamClass& side : PlayerTeam1) {
        AITeamSaveDataClass saved;
        for (const Ref<Rigidbody>& body : side.AiTeam)
            if (PlayerController* pc = PieceOf(body)) saved.ReviveAIPlayerData.push_back(Snap(*pc));
        pieces += int(saved.ReviveAIPlayerData.size());
        // A side that has lost all its pieces still gets an entry, so the position in
        // PlayerTeam1Data stays the side number that the rebuild hands to SpawnPiece.
        PlayerTeam1Data.push_back(std::move(saved));
    }
    for (const Ref<Rigidbody>& body : PlayerTeam2)
        if (PlayerController* pc = PieceOf(body)) PlayerTeam2Data.push_back(Snap(*pc));
    second_.snapshotBoard = TakeBoard();
    // Pieces are left out here because the rebuild spawns them anew from their own records; what
    // stays is every other active rewindable, with its pose.
    second_.snapshotMovers.clear();
    for (const Ref<Rewindable>& r : Rewinders::Of(scene()).Live())
        if (r->gameObject().activeInHierarchy() && !r->gameObject().GetComponent<PlayerController>())
            second_.snapshotMovers.push_back({r, r->Capture()});
    const PieceTables& t = PieceTables::Get();
    // RebuildFromSnapshot reads these back by name as round, multiplier, total, kingGrowth and
    // topGrowth, so the order here must match.
    second_.snapshotCoins = {Globals.CurrentRoundDiamond, Globals.DiamondBonusMultiplier,
                             Globals.CurrentTotalDiamonds, t.extraScaleForKing, t.extraScaleForQueenA};
    // With no player piece saved there would be nobody to play on with, and CanMoveBack then
    // refuses.
    second_.haveSnapshot = !PlayerTeam2Data.empty();
    MatchEvents::Emit("snapshot", {{"player", PlayerTeam2Data.size()},
                                   {"ai", pieces},
                                   {"coins", Globals.CurrentRoundDiamond},
                                   {"board", second_.snapshotBoard.board.size()},
                                   {"movers", second_.snapshotMovers.size()}});
}

// scales runs parallel to board. An empty slot still pushes a scale of 1, so index i means the
// same object in both lists when RestoreBoard reads them.
BoardLists GameManager::TakeBoard() const {
    BoardLists out;
    if (GridManager* grid = GridManager::instance) {
        out.board = grid->PlayerObject;
        out.removed = grid->RemovedObjectList;
        for (const Ref<GameObject>& g : out.board)
            out.scales.push_back(g ? g->transform().localScale : Vec3(1.f));
    }
    return out;
}

// Replaces the grid's lists with the given ones and puts each object's size back. The given lists
// are only read, so one snapshot can be restored more than once; empty lists leave the grid's
// lists empty.
void GameManager::RestoreBoard(const BoardLists& lists) {
    GridManager* grid = GridManager::instance;
    if (!grid) return;
    grid->PlayerObject.clear();
    for (size_t i = 0; i < lists.board.size(); ++i) {
        GameObject* g = lists.board[i].Get();
        if (!g) continue;  // gone with a reload it never outlives; nothing to put back
        g->transform().localScale = lists.scales[i];
        grid->PlayerObject.push_back(g);
    }
    // An object listed as removed only after the lists were taken drops off the list here.
    grid->RemovedObjectList.clear();
    for (const Ref<GameObject>& g : lists.removed)
        if (g) grid->RemovedObjectList.push_back(g);
}

// This board is what ReviveSequence restores. While a second chance runs the earlier one is kept,
// or a half-rebuilt board would take its place.
void GameManager::KeepRoundStart() {
    if (!second_.running) second_.roundStartBoard = TakeBoard();
}

// Only stops the recorder; the recording itself is cleared in RevivePartTwo, once it has been
// played back.
void GameManager::KeepLostShot() {
    if (Shoot3DManager* rec = Shoot3DManager::Instance) rec->StopRecord();
}

// ReviveStart writes this total back, so it has to be noted before the loss screen changes the
// tally.
void GameManager::SecondChanceLoss() {
    second_.lossTotal = Globals.CurrentTotalDiamonds;
    showRewardedRevive2 = false;
    // The shot stays as recorded, for the move-back to play.
    if (Shoot3DManager* rec = Shoot3DManager::Instance) rec->StopRecord();
}

// [SECTION] Offers ----------------------------------------------------------------

namespace {
// A paid tally rules out a second chance, as both kinds set CurrentTotalDiamonds back to an
// earlier value.
bool SecondChanceRound() {
    return !Globals.isFirstLevel && !Globals.isBonusLevel && !Globals.isTallyPaid;
}
}  // namespace

// The common test for both second chances. It is asked at the request, again when the video is
// granted and once more at the start, because the state can change in between.
bool GameManager::CanRevive() const {
    if (CurrentGamestatus != GameStatus::Over || isWin || levelComplete_ || levelQuit_ || directRound_)
        return false;
    if (!SecondChanceRound() || second_.running) return false;
    // isRevived alone does not refuse; the round must match too. After a second chance in round 2,
    // usedRound is 2, so another one in round 2 is refused while round 3 may still have its own.
    if (Globals.isRevived && second_.usedRound == Globals.currentRoundIndex) return false;
    const ArmyLevelManager* army = ArmyLevelManager::Instance;
    // The index goes on to SwapMapRevive, so it must lie within the chain: with 5 positions,
    // rounds 0 to 4 pass.
    return army && Globals.currentRoundIndex >= 0 &&
           size_t(Globals.currentRoundIndex) < army->MapPositions.size();
}

// On top of the revive's conditions this needs a snapshot to rebuild from and a recorder that is
// switched on.
bool GameManager::CanMoveBack() const {
    const Shoot3DManager* rec = Shoot3DManager::Instance;
    return CanRevive() && second_.haveSnapshot && rec && !rec->switchedOff() &&
           Shoot3DManager::VariantRecords();
}

// Nothing of the round changes until the video is granted. The callbacks hold a Ref instead of a
// bare pointer, so one that arrives after the manager is gone does nothing.
void GameManager::RequestRevive() {
    if (!CanRevive()) return;
    showRewardedRevive2 = true;
    Ref<GameManager> self = this;
    AdsService::Get().ShowRewardedVideo(
        "End_Level_Revive",
        [self] {
            GameManager* gm = self.Get();
            if (!gm || !gm->CanRevive()) return;
            // Taking the chance puts the win count back to LastRoundWinNumber, while declining in
            // NoThanksRevive2 sets it to 0.
            Globals.LevelContinuouslyWin = Globals.LastRoundWinNumber;
            LevelOffers::Get().SecondChanceStarts(true);
            gm->ReviveStart();
        },
        [self] {
            // No video: nothing is left waiting for one.
            if (GameManager* gm = self.Get()) gm->showRewardedRevive2 = false;
        });
}

// The single entry for both kinds: where the variant does not record shots there is nothing to
// play back, so the request becomes a revive.
void GameManager::Revive2Called() {
    if (!Shoot3DManager::VariantRecords()) {
        RequestRevive();
        return;
    }
    if (!CanMoveBack()) return;
    showRewardedRevive2 = true;
    Ref<GameManager> self = this;
    AdsService::Get().ShowRewardedVideo(
        "End_Level_MoveBack",
        [self] {
            GameManager* gm = self.Get();
            // Tested again because the level may have been quit, or the snapshot lost, while the
            // video ran.
            if (!gm || !gm->CanMoveBack()) return;
            Globals.LevelContinuouslyWin = Globals.LastRoundWinNumber;
            // False marks the move-back, for which the screens skip the camera's after-round move.
            LevelOffers::Get().SecondChanceStarts(false);
            gm->Revive2Activate();
        },
        [self] {
            // A video that was not granted uses nothing up: usedRound and isRevived are set only
            // when a second chance starts, so the player may ask again.
            if (GameManager* gm = self.Get()) gm->showRewardedRevive2 = false;
        });
}

void GameManager::NoThanksRevive2() {
    showRewardedRevive2 = false;
    Globals.LevelContinuouslyWin = 0;
    Globals.isContinuousLevelUp = false;
}

// [SECTION] Move-back -------------------------------------------------------------

bool GameManager::Revive2Activate() {
    if (!CanMoveBack()) return false;
    // From here CanRevive, SavePlayersData and KeepRoundStart all refuse, until RevivePartTwo
    // clears the flag near its end.
    second_.running = true;
    second_.usedRound = Globals.currentRoundIndex;
    Globals.isRevived = true;
    showRewardedRevive2 = false;
    // A loss screen still waiting on its delay would otherwise open over the playback.
    CancelInvoke("LevelEndScreen");
    MatchEvents::Emit("moveback", {{"round", Globals.currentRoundIndex}});
    StartSequence(RevivePartTwo());
    return true;
}

// Plays the shot back, then empties and rebuilds the arena with no wait between the two, so no
// frame shows it empty, and at last hands the turn to the player.
Sequence GameManager::RevivePartTwo() {
    MatchHooks& hooks = MatchHooks::Get();
    // The same call with the factor negated follows the rebuild; the two must stay paired or the
    // zoom would not return.
    hooks.CameraZoomInOutBasedOnRequirementAdditional(ZoomInOutFactorForRewind);
    hooks.TurnOffAllPowers();
    Ref<GameObject> particle = scene().Instantiate(
        RewingParticle, PlayerBoss ? PlayerBoss->transform().position() : Vec3(0.f), QuatIdentity(), nullptr);
    // What the shot hid stands again for the playback.
    for (const Ref<GameObject>& g : DeactivatedObject)
        if (g) g->SetActive(true);
    DeactivatedObject.clear();
    // The loss screen closes and the camera settles before the shot plays back.
    co_await Wait(RewindStartDelay);
    Shoot3DManager* rec = Shoot3DManager::Instance;
    // The floor of 1 keeps the division valid. A 6 second shot at speed 3 is announced as 2
    // seconds; the figure goes only into the event and does not limit the loop.
    const int speed = rec ? std::max(1, rec->m_rewindSpeed) : 1;
    const float planned = rec && rec->HasShotToRewind() ? rec->m_time / float(speed) : 0.f;
    if (rec) rec->StartRewind();
    LevelOffers::Get().ShowRewindBanner(true);
    MatchEvents::Emit("rewind", {{"phase", "start"}, {"seconds", planned}});
    // Never longer than the recording allows, whatever the recorder does meanwhile.
    const double began = Time::time;
    // Half a second of slack on top of the longest playback. The loop looks every 0.2 seconds, so
    // with a longest rewind of 4 it gives up at about 4.5 to 4.7 seconds.
    const float bound = (rec ? rec->longestRewind() : 0.f) + 0.5f;
    while (Shoot3DManager::Instance && Shoot3DManager::Instance->m_is_rewinding &&
           Time::time - began < double(bound))
        co_await Wait(0.2f);
    // Fetched again because the recorder may have gone or been replaced during the waits.
    rec = Shoot3DManager::Instance;
    if (rec && rec->m_is_rewinding) rec->StopRewind();
    MatchEvents::Emit("rewind", {{"phase", "end"}, {"seconds", Time::time - began}});
    // Dropped before the arena is cleared, since the pieces it was recorded from are destroyed
    // next.
    if (rec) rec->ClearData();

    // No vanish effect here: the same pieces reappear at once in their saved places.
    ClearArena(false);
    RebuildFromSnapshot();
    if (particle) scene().Destroy(particle.Get());
    LevelOffers::Get().ShowRewindBanner(false);
    hooks.CameraZoomInOutBasedOnRequirementAdditional(-ZoomInOutFactorForRewind);
    co_await Wait(0.4f);

    hooks.RefreshItems();
    // Recording begins again only after the rebuild, so it covers the new pieces.
    hooks.StartRecord();
    Globals.isplayerturnover = false;
    // In play at once: a piece pushed off the island while the turn waits (a moving
    // barrier where a piece stood) leaves play like any other; the arena's edge ignores
    // what leaves while the status is Start.
    CurrentGamestatus = GameStatus::Playing;
    FirstPlayerTurnRewind();
    if (WaterObject) WaterObject->SetActive(true);
    // Has to be cleared before the SavePlayersData call below, which returns at once while it is
    // set. That call makes the rebuilt arena the current snapshot.
    second_.running = false;
    EmitRebuiltStart();
    co_await Wait(1);
    SavePlayersData();
}

// [SECTION] Revive ----------------------------------------------------------------

bool GameManager::ReviveStart() {
    if (!CanRevive()) return false;
    // Set before the sequence starts, so that a second request or a snapshot cannot come in during
    // its waits.
    second_.running = true;
    second_.usedRound = Globals.currentRoundIndex;
    showRewardedRevive2 = false;
    CancelInvoke("LevelEndScreen");
    Globals.isRevived = true;
    isReviveStart2 = true;
    // Must come before the sequence, which reads MapIndex and MapPositions to find where the new
    // island stands.
    if (ArmyLevelManager* army = ArmyLevelManager::Instance) army->SwapMapRevive(Globals.currentRoundIndex);
    // The lost round's coins go, and the tally is as it was before the loss screen.
    Globals.CurrentRoundDiamond = 0;
    Globals.DiamondBonusMultiplier = 1;
    Globals.CurrentTotalDiamonds = second_.lossTotal;
    if (GridManager* grid = GridManager::instance) grid->RemovedObjectList.clear();
    MatchEvents::Emit("revive", {{"round", Globals.currentRoundIndex}});
    StartSequence(ReviveSequence());
    return true;
}

Sequence GameManager::ReviveSequence() {
    // The teams are emptied before the wait, so code that walks these lists no longer meets the
    // lost round's pieces. The objects themselves stay until ClearArena destroys them.
    PlayerTeam1.clear();
    PlayerTeam2.clear();
    if (OpponentAI* ai = OpponentAI::Instance) {
        ai->myTeam.clear();
        ai->PlayerTeam.clear();
    }
    co_await Wait(LastCloneRemoverDelay);
    ClearArena(true);
    if (OpponentAI* ai = OpponentAI::Instance)
        ai->GuessMyRankBasedOnPlayerLevel(MatchHooks::Get().ScoreCurrentLevel());
    if (WaterObject) WaterObject->SetActive(false);
    Globals.isHome = false;
    // The pawns that started the round, the lost ones too.
    RestoreBoard(second_.roundStartBoard);
    // RestoreBoard has just put back the removed list from the round's start. A revive begins with
    // nothing removed, so this has to follow it.
    if (GridManager* grid = GridManager::instance) grid->RemovedObjectList.clear();
    // Stays at the origin when there is no army manager or its index lies outside the chain.
    Vec3 at{0.f};
    if (ArmyLevelManager* army = ArmyLevelManager::Instance)
        if (army->MapIndex >= 0 && size_t(army->MapIndex) < army->MapPositions.size())
            at = army->MapPositions[size_t(army->MapIndex)];
    // Cleared before the round starts, because KeepRoundStart and SavePlayersData do nothing while
    // it is set.
    second_.running = false;
    StartSequence(StartRoundGameBridge(at));
    if (WaterObject) WaterObject->SetActive(true);
    co_await Wait(TransitionDelay4);
}

// [SECTION] Rebuilding ------------------------------------------------------------

void GameManager::ClearArena(bool vanish) {
    // Running sequences end first, so that none goes on using pieces destroyed further down.
    StopSequence(swordShot_);
    EndSwordShot();
    Time::timeScale = 1;
    if (OpponentAI* ai = OpponentAI::Instance) {
        ai->StopAllSequences();
        ai->shotSequence = {};
        ai->myTeam.clear();
        ai->PlayerTeam.clear();
    }
    PlayerTeam1.clear();
    PlayerTeam2.clear();
    AiBoss = {};
    PlayerBoss = {};
    // While the status is Start the arena's edge ignores what leaves, so pieces being cleared away
    // are not taken for losses.
    CurrentGamestatus = GameStatus::Start;
    isWin = false;
    steady = false;
    isSwitched = true;
    lastShootPlayerController = {};
    SelectedPlayerController = {};
    isplayertouchDown = false;
    isMouseDown = false;
    Globals.isHold = false;
    TurnOffPowers();
    if (!CloneParent) return;
    // Walks a copy of the child list, since leaving play or being destroyed may change the
    // original under the loop.
    for (Transform* c : std::vector<Transform*>(CloneParent->transform().children())) {
        GameObject& g = c->gameObject();
        PlayerController* pc = g.GetComponent<PlayerController>();
        if (pc) pc->LeavePlay();
        // Pieces already hidden go without the effect, so nothing bursts where the player sees no
        // piece.
        if (vanish && g.activeSelf()) {
            if (pc) pc->InvisibleEffect();
            scene().Instantiate(DestroyPrefabRC, c->position(), QuatIdentity(), nullptr);
        }
        scene().Destroy(&g);
    }
}

// Expects an arena emptied by ClearArena: it appends to the team lists and does not look for
// pieces already there.
void GameManager::RebuildFromSnapshot() {
    PieceTables& tables = PieceTables::Get();
    const RoundCoins& coins = second_.snapshotCoins;
    tables.extraScaleForKing = coins.kingGrowth;
    tables.extraScaleForQueenA = coins.topGrowth;
    Globals.CurrentRoundDiamond = coins.round;
    Globals.DiamondBonusMultiplier = coins.multiplier;
    Globals.CurrentTotalDiamonds = coins.total;
    RestoreBoard(second_.snapshotBoard);
    // The barriers as they stood, their drivers going on from there.
    for (const ArenaMover& m : second_.snapshotMovers)
        if (Rewindable* r = m.part.Get()) r->Restore(m.pose);

    // Spawns one saved piece and gives it its exact saved size; null when the spawn fails, which
    // both loops below skip.
    auto place = [this](const std::string& prefab, const RevivePlayerData& d, bool ai, int side) {
        PlayerController* pc = SpawnPiece(prefab, d.transforem.position, EulerDegrees(d.transforem.rotation),
                                          d.playerLevelIndex, ai, side, d.skinIndex);
        if (!pc) return pc;
        pc->BridgeScaling(d.playerLevelIndex, 3);
        // Exactly the saved size, not the placement's grow-in.
        scene().tweens().Kill(pc->gameObject());
        // Written after the tweens are killed, or the grow-in would go on overwriting it.
        pc->transform().localScale = d.transforem.scale;
        return pc;
    };
    OpponentAI* ai = OpponentAI::Instance;
    lastSpawnTrace_.clear();
    // Each saved side adds one team, one entry for the AI and one trace, even with no pieces, so
    // the three lists share the side index k.
    for (size_t k = 0; k < PlayerTeam1Data.size(); ++k) {
        AITeamClass team;
        AiPlayerGameobject aiTeam;
        nlohmann::json trace = nlohmann::json::array();
        for (const RevivePlayerData& d : PlayerTeam1Data[k].ReviveAIPlayerData) {
            // Level index 0 marks the king, which has a prefab of its own and is what the boss
            // reference points to.
            const bool king = d.playerLevelIndex == 0;
            PlayerController* pc = place(king ? AiPrefabBoss : AiPrefab, d, true, int(k));
            if (!pc) continue;
            if (king) AiBoss = &pc->gameObject();
            // Body and object are added together, after the null test, so both lists hold the same
            // pieces in the same order.
            team.AiTeam.push_back(pc->rb());
            aiTeam.aiTeams.push_back(&pc->gameObject());
            trace.push_back(MatchEvents::Piece(*pc));
        }
        PlayerTeam1.push_back(std::move(team));
        if (ai) ai->PlayerTeam.push_back(std::move(aiTeam));
        lastSpawnTrace_.push_back(std::move(trace));
    }
    for (const RevivePlayerData& d : PlayerTeam2Data) {
        const bool king = d.playerLevelIndex == 0;
        PlayerController* pc = place(king ? PlayerPrefabBoss : PlayerPrefab, d, false, 0);
        if (!pc) continue;
        // ClearArena emptied this reference, so it stays empty when the snapshot holds no king for
        // the player.
        if (king) PlayerBoss = &pc->gameObject();
        PlayerTeam2.push_back(pc->rb());
    }
}

// Call after RebuildFromSnapshot, which fills lastSpawnTrace_ with one array for each computer
// side. The player's pieces are read as they stand now.
void GameManager::EmitRebuiltStart() {
    nlohmann::json player = nlohmann::json::array();
    for (PlayerController* pc : PlayerPieces()) player.push_back(MatchEvents::Piece(*pc));
    MatchEvents::Emit("start",
                      {{"player", player},
                       {"ai", lastSpawnTrace_},
                       {"rank", OpponentAI::Instance ? OpponentAI::Instance->CurrentAIRankingLevel : 0},
                       {"rebuilt", true}});
}

}  // namespace pf
