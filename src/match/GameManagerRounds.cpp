// GameManager: what happens between a round's decision and the next round's first turn
// (clearing the losers, the crowns, the payout of a completed level, the round change,
// the walk to the next island and the next round's build), and the level's end.
//
// Index
// [SECTION] Round target
// [SECTION] Round-end steps
// [SECTION] Round change and level end
// [SECTION] Next round
// [SECTION] Building a round

#include <algorithm>

#include "bonus/BonusMapManager.h"
#include "economy/DataHandler.h"
#include "economy/SaveKeys.h"
#include "economy/ScoreManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "home/CharecterPropertyMarge.h"
#include "home/GridManager.h"
#include "levels/ArenaTables.h"
#include "levels/ArmyLevelManager.h"
#include "levels/EntryChoice.h"
#include "levels/LevelRounds.h"
#include "levels/LevelTables.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "match/LevelOffers.h"
#include "match/MatchEvents.h"
#include "match/MatchHooks.h"
#include "pieces/NumberLabel.h"
#include "pieces/OpponentAI.h"
#include "pieces/PieceTables.h"
#include "pieces/PlayerController.h"
#include "tutorial/HomeMergeTutorial.h"
#include "shop/ShopManager.h"

namespace pf {

// [SECTION] Round target ----------------------------------------------------------

int GameManager::GiveMeRoundDetailIndex(int clevel) const {
    return LevelRounds::Target(LevelTables::Get().RoundDetailsG4, clevel);
}

// [SECTION] Round-end steps -------------------------------------------------------

namespace {
// Lets the effects below be made with a null parent when CloneParent is not set, instead of
// dereferencing an empty reference.
Transform* ParentOf(const Ref<GameObject>& g) {
    return g ? &g->transform() : nullptr;
}
}  // namespace

void GameManager::ClearOtherPlayer2() {
    for (auto* p : AllPieces()) {
        // The kings carry the tag "Player1Boss", so they stay on the board. Skipping hidden pawns
        // keeps a repeated call from playing the effect again where a pawn already went.
        if (!p->isAI || !p->gameObject().CompareTag("Player1") || !p->gameObject().activeInHierarchy())
            continue;
        scene().Instantiate(AIDestroyEffect, p->transform().position(), QuatIdentity(),
                            ParentOf(CloneParent));
        p->gameObject().SetActive(false);
    }
}

void GameManager::ClearOtherPlayer1() {
    for (auto* p : PlayerPieces()) {
        // Pieces that are already hidden are passed over, so a second call neither repeats the
        // effect nor enters a piece in DeactivatedObject twice.
        if (!p->gameObject().CompareTag("Player2") || !p->gameObject().activeInHierarchy()) continue;
        scene().Instantiate(PlayerDestroyEffect, p->transform().position(), QuatIdentity(),
                            ParentOf(CloneParent));
        p->gameObject().SetActive(false);
        DeactivatedObject.push_back(&p->gameObject());
    }
}

void GameManager::RoundWinCrownEffectWithDelay() {
    if (PlayerBoss) WinCrownEffect(PlayerBoss.Get());
}

// Kings are found by tag across the computer sides, so with several sides each active or hidden
// king found gets a crown, not just the one in AiBoss.
void GameManager::RoundWinCrownEffectWithDelayAI() {
    for (auto* p : AllPieces())
        if (p->isAI && p->gameObject().CompareTag("Player1Boss")) WinCrownEffect(&p->gameObject());
}

void GameManager::WinCrownEffect(GameObject* piece) {
    if (!piece) return;
    scene().Instantiate(WinEffectPrefab, piece->transform().position() + WinEffectoffset, QuatIdentity(),
                        ParentOf(CloneParent));
    MatchHooks::Get().MediumHaptic();
}

void GameManager::LevelWinDiamondbasedonRemainPlayer() {
    const std::vector<int>& coins = LevelTables::Get().CharacterDaimondWinPointsG1;
    for (auto* p : PlayerPieces()) {
        const int amount = PieceTables::At(coins, p->CurrentLevel);
        // The amount is added before the king's early exit below, so the king counts in the
        // round's sum although no number is shown over it.
        Globals.CurrentRoundDiamond += amount;
        if (p->CurrentLevel == 0) continue;  // the king is paid without a number
        if (GameObject* fx =
                scene().Instantiate(PoitsUpEffect, p->transform().position() + PoitsUpEffectoffset,
                                    QuatIdentity(), ParentOf(CloneParent)))
            if (auto* label = fx->GetComponent<NumberLabel>()) label->text = "+" + std::to_string(amount);
    }
    // Called once after the loop, when CurrentRoundDiamond already holds the amounts of the
    // player's pieces.
    if (ScoreManager* score = ScoreManager::Instance) score->coinValueDirectForAdding();
}

Sequence GameManager::WinCongratesPlayerEffect() {
    std::vector<PlayerController*> sorted = PlayerPieces();
    // The copy is sorted, not PlayerTeam2, whose board order is needed later by the next-round
    // handover. Levels 3, 1, 2 are celebrated as 1, 2, 3.
    std::sort(sorted.begin(), sorted.end(),
              [](auto* a, auto* b) { return a->CurrentLevel < b->CurrentLevel; });
    // A round win that does not complete the level stops here without effects. RoundChanging
    // therefore has to set levelComplete_ before it starts this sequence.
    if (!levelComplete_) co_return;
    co_await Wait(CongratesEffectstartDelay);
    std::vector<Ref<GameObject>> pawns;
    for (auto* p : sorted)
        if (p->gameObject().CompareTag("Player2")) pawns.push_back(&p->gameObject());
    for (auto& g : pawns) {
        // Other code runs during the waits, so the reference is tested again on its turn. A pawn
        // gone by then is skipped without its delay.
        if (!g) continue;
        scene().Instantiate(CongratesEffect, g->transform().position() + CongratesEffectOffset,
                            QuatIdentity(), ParentOf(CloneParent));
        MatchHooks::Get().LightHaptic();
        // The delay also follows the last pawn. With the default 0.5 start and 0.2 step, three
        // pawns light up at 0.5, 0.7 and 0.9, and the king's crown comes at 1.1.
        co_await Wait(sequenceDelay);
    }
    if (PlayerBoss) WinCrownEffect(PlayerBoss.Get());
}

// Counterpart of WinCongratesPlayerEffect for a lost round. It has no levelComplete_ test, so the
// winners are celebrated whatever the level's progress.
Sequence GameManager::WinCongratesAIEffect() {
    sortingAIBasedOnlevel();
    co_await Wait(CongratesEffectstartDelayAI);
    std::vector<Ref<GameObject>> pawns;
    for (auto* p : AllPieces())
        if (p->isAI && p->gameObject().CompareTag("Player1")) pawns.push_back(&p->gameObject());
    for (auto& g : pawns) {
        if (!g) continue;
        scene().Instantiate(CongratesEffect, g->transform().position() + CongratesEffectOffset,
                            QuatIdentity(), ParentOf(CloneParent));
        MatchHooks::Get().LightHaptic();
        co_await Wait(sequenceDelayAI);
    }
    if (AiBoss) WinCrownEffect(AiBoss.Get());
}

// [SECTION] Round change and level end --------------------------------------------

void GameManager::RoundChanging() {
    const int target = RoundTarget();
    if (isWin) {
        // The level's win count is the match's: the economy is told how many rounds are won.
        ScoreManager* score = ScoreManager::Instance;
        // Without a ScoreManager the wins are compared with the target directly: for a target of
        // 3, two wins go on to another round and the third completes the level.
        levelComplete_ =
            score ? score->WinPoinsCount(Globals.WinRoundCount, target) : Globals.WinRoundCount >= target;
        // Keeps the streak by hand when there is no ScoreManager: 2 wins of 3 leave it at 2, and
        // the completing win puts it back to 0.
        if (!score) Globals.LevelContinuouslyWin = levelComplete_ ? 0 : Globals.WinRoundCount;
        // A completed level reports its whole tally as paid, so the same number is passed twice.
        // QuitLevel measures the paid part instead.
        if (levelComplete_ && score)
            EmitLevelEnd("win", Globals.CurrentTotalDiamonds, Globals.CurrentTotalDiamonds);
        // Must follow the decision above, because ShowLevelEnd copies isWin and levelComplete_ at
        // once to choose the delay and the offer.
        ShowLevelEnd();
        Globals.LastRoundWinNumber += 1;
        StartSequence(WinCongratesPlayerEffect());
        return;
    }
    // A loss-offer variant the game does not know plays as the default one.
    SecondChanceLoss();
    ShowLevelEnd();
    // A loss breaks the streak, so the count of consecutive wins starts again from 0.
    Globals.LevelContinuouslyWin = 0;
    Globals.isContinuousLevelUp = false;
    StartSequence(WinCongratesAIEffect());
}

void GameManager::ShowLevelEnd() {
    CurrentGamestatus = GameStatus::Over;
    const bool won = isWin;
    const bool complete = levelComplete_;
    // The outcome is captured by value, so the offer matches the round that was decided even if
    // the members change before the delay is over. A won round with more to come uses
    // gameOverRoundDelay, while a completed or lost level uses gameOverDelay.
    Invoke("LevelEndScreen", complete || !won ? gameOverDelay : gameOverRoundDelay, [won, complete] {
        LevelOffers& offers = LevelOffers::Get();
        if (won && complete) {
            offers.OfferContinue();
        } else if (won) {
            offers.OfferNextRound();
        } else {
            // The loss screen adds the round to the tally and shows half of it; quitting pays it.
            offers.OfferQuit();
        }
    });
}

// The balance is read at the moment of the call, so a caller that reports a payment has to make it
// first.
void GameManager::EmitLevelEnd(const char* result, int tally, int paid) {
    MatchEvents::Emit(
        "levelend",
        {{"result", result}, {"tally", tally}, {"paid", paid}, {"balance", DataHandler::DiamondValue()}});
}

void GameManager::QuitLevel() {
    // Quitting is accepted just for a lost round that is over. levelQuit_ is set before the payout
    // starts, so a second press cannot pay the tally again.
    if (isWin || CurrentGamestatus != GameStatus::Over || levelQuit_) return;
    levelQuit_ = true;
    if (ScoreManager* score = ScoreManager::Instance) {
        // The payment is measured rather than computed: a balance going from 100 to 130 reports 30
        // paid. What counts is the amount that has reached the balance by the time StartSequence
        // returns. The tally is copied first too, so the event carries its value from before the
        // payout.
        const int before = DataHandler::DiamondValue();
        const int tally = Globals.CurrentTotalDiamonds;
        score->StartSequence(score->GameOverCoinUpdate());
        EmitLevelEnd("loss", tally, DataHandler::DiamondValue() - before);
    }
}

// [SECTION] Next round ------------------------------------------------------------

void GameManager::NextRoundTransition() {
    // The status leaves Over right below, before any wait, so a second answer fails this test and
    // cannot start a second transition.
    if (!isWin || levelComplete_ || CurrentGamestatus != GameStatus::Over) return;
    CurrentGamestatus = GameStatus::Start;
    Globals.isHold = true;
    StartSequence(NextRoundTransitionSequence());
}

Sequence GameManager::NextRoundTransitionSequence() {
    co_await Wait(nextRoundDelay);
    Globals.currentRoundIndex += 1;
    Globals.CurrentRoundDiamond = 0;
    Globals.DiamondBonusMultiplier = 1;

    // Each surviving piece hands its place back to its board piece, which walks on.
    // Both lists are in board order with the king last; never read past either.
    GridManager* grid = GridManager::instance;
    if (grid) {
        const size_t n = std::min(PlayerTeam2.size(), grid->PlayerObject.size());
        for (size_t i = 0; i < n; ++i) {
            Rigidbody* body = PlayerTeam2[i].Get();
            GameObject* board = grid->PlayerObject[i].Get();
            // When either half of a pair is gone there is no place to hand over, and the board
            // piece stays as it was, hidden since the round was built from it.
            if (!body || !board) continue;
            Vec3 at = body->gameObject().transform().position();
            // Only x and z come from the match piece; the height stays the board piece's own. A
            // body at (2, 0.6, 3) and a board piece at height 0.2 give (2, 0.2, 3).
            at.y = board->transform().position().y;
            board->transform().SetPosition(at);
            body->gameObject().SetActive(false);
            board->SetActive(true);
        }
    }
    // The walk starts after the loop above, so the board pieces set out from where the match
    // pieces ended the round.
    if (ArmyLevelManager* army = ArmyLevelManager::Instance) army->StartSequence(army->MovePawnsRound());

    Globals.CurrentRoundCount += 1;
    // The handover above was the last use of these lists for this round. They are emptied before
    // the pieces are destroyed below, so code that runs during the waits does not find the old
    // pieces in them.
    PlayerTeam1.clear();
    PlayerTeam2.clear();
    if (OpponentAI* ai = OpponentAI::Instance) {
        // The opponent keeps team lists of its own, which clearing PlayerTeam1 and PlayerTeam2
        // does not touch.
        ai->myTeam.clear();
        ai->PlayerTeam.clear();
    }
    co_await Wait(LastCloneRemoverDelay);
    // The loop runs over a copy of the child list, because destroying a child may change the
    // original while it is being walked.
    if (CloneParent)
        for (Transform* c : std::vector<Transform*>(CloneParent->transform().children())) {
            // Hidden children, such as survivors whose place went to the board and losers cleared
            // at the round's end, are destroyed without an effect. Those still visible get the
            // vanishing effect.
            if (!c->gameObject().activeSelf()) {
                scene().Destroy(&c->gameObject());
                continue;
            }
            if (auto* pc = c->gameObject().GetComponent<PlayerController>()) {
                pc->LeavePlay();
                pc->InvisibleEffect();
            }
            scene().Instantiate(DestroyPrefabRC, c->position(), QuatIdentity(), nullptr);
            scene().Destroy(&c->gameObject());
        }
    if (OpponentAI* ai = OpponentAI::Instance)
        ai->GuessMyRankBasedOnPlayerLevel(MatchHooks::Get().ScoreCurrentLevel());
    co_await Wait(LastCloneRemoveeffectoverDelay);
    if (WaterObject) WaterObject->SetActive(false);
    Globals.isHome = false;
    co_await Wait(NewLevelSpawnDelay);
    // With the default delays 10.5 seconds of waits have passed by now (0.5 + 2 + 2 + 2 + 4). That
    // is a minimum, since the test below holds the round back further while the pawns are still
    // walking.
    co_await Wait(EnvironmentSetUpDelay);
    // The round starts once the walk is over, so no piece is made over the water.
    ArmyLevelManager* army = ArmyLevelManager::Instance;
    co_await WaitUntil([army] { return !army || army->WalkersStopped(); });
    Vec3 at = LevelTables::Get().level1Center;
    if (army) {
        // The next island is one step along the chain. With three positions, index 2 is the last
        // that is used; index 3 leaves the centre at level1Center.
        army->MapIndex += 1;
        if (army->MapIndex >= 0 && size_t(army->MapIndex) < army->MapPositions.size())
            at = army->MapPositions[size_t(army->MapIndex)];
    }
    StartSequence(StartRoundGameBridge(at));
    // WaterObject is read afresh here, because the round's build goes through SetUpRoundArena,
    // which can point it at other water than the one hidden above.
    if (WaterObject) WaterObject->SetActive(true);
    co_await Wait(TransitionDelay4);
}

Sequence GameManager::StartRoundGameBridge(Vec3 offsets) {
    Globals.isGameOverScreenBoolOn = false;
    SetUpRoundArena(offsets, true);
    Globals.isHold = true;
    // A pawn for a video is offered when the army has shrunk to two pieces or fewer.
    GridManager* grid = GridManager::instance;
    LevelOffers& offers = LevelOffers::Get();
    // One failing condition is enough to skip the offer. Three board pieces go straight on; two
    // lead to the offer if a video is available and RemovedObjectList is not empty.
    if (!grid || grid->PlayerObject.size() > 2 || !offers.RewardedVideoAvailable() ||
        grid->RemovedObjectList.empty()) {
        co_await RoundTransitionPartTwo();
        co_return;
    }
    co_await Wait(ExtranPawnPopUpDelay);
    // This sequence ends with the offer. The round goes on through AnswerExtraPawn, so a refusal
    // must call it as well, or the player's side is not built and isHold stays on.
    offers.OfferExtraPawn();
}

void GameManager::AnswerExtraPawn(bool took) {
    if (took) Globals.isExtraPawnGiven = true;
    StartSequence(RoundTransitionPartTwo());
}

Sequence GameManager::RoundTransitionPartTwo() {
    TurnOffPowers();
    if (Globals.isExtraPawnGiven) {
        // Cleared as soon as it is read, so one accepted offer adds one pawn and not another in
        // the following round. The pawn has to join the board before SpawnPlayerSide below reads
        // the formation.
        Globals.isExtraPawnGiven = false;
        if (GridManager* grid = GridManager::instance) grid->AddExtraPAwnResponse();
        co_await Wait(ExtraPawnDelay);
    }
    // The hold is released before the pieces and the camera start, so the loop below waits just
    // when something has set it again in the meantime.
    Globals.isHold = false;
    SpawnPlayerSide();
    MatchHooks::Get().AnimationCamera();
    while (Globals.isHold) co_await Wait(3 * Time::fixedDeltaTime);
    MatchHooks::Get().RefreshItems();
    MatchHooks::Get().StartRecord();
    Globals.isplayerturnover = false;
    // The draw is compared with ten times the probability. At the default 0.7 the limit is 7, so 0
    // to 6 give the player the first turn and 7 or more give it to the computer. A revived round
    // ignores the draw.
    const int f = Random::Range(0, 10);
    if (isReviveStart2) {
        // A revived round: the player shoots first.
        isReviveStart2 = false;
        isAiFirstTurn = false;
        FirstPlayerTurn();
    } else if (PlayerTurnProbablity * 10 <= float(f))
        SwitchFirstAiTurn();
    else
        FirstPlayerTurn();
    co_await Wait(1);
    // Comes last, after the sides are built, the first turn has been given and a second has
    // passed.
    MatchHooks::Get().SavePlayersData();
}

// [SECTION] Building a round ------------------------------------------------------

void GameManager::ChooseEntryPath() {
    // The direct entry has no home board and no chain: it starts its own rounds.
    GridManager* grid = GridManager::instance;
    ArmyLevelManager* army = ArmyLevelManager::Instance;
    if (!grid || !army) return;
    const int level = MatchHooks::Get().ScoreCurrentLevel();
    BonusMapManager* bonus = BonusMapManager::Instance;
    const EntrySaved saved{save::isHomeTuteOne.Get(), level, save::isHomeTuteOnemerge.Get()};
    // Without a bonus manager the list is empty and the test answers false, so no bonus level is
    // put forward as pending.
    const EntryChoice entry = ChooseEntry(saved, bonus ? bonus->BonusLevelList : std::vector<int>{},
                                          [bonus](int l) { return bonus && bonus->Pending(l); });
    // Reset before the choice is acted on, so a mark left from an earlier bonus level does not
    // carry over into a normal entry.
    Globals.isBonusLevel = false;
    switch (entry.mode) {
        case EntryMode::Bonus:
            // The course replaces the home and the match: no board, no chain.
            Globals.bonusLevelIndex = entry.bonusIndex;
            Globals.isBonusLevel = true;
            CurrentGamestatus = GameStatus::Playing;
            grid->clearAllForFirstLEvel();
            if (army->MapStartObject) army->MapStartObject->SetActive(false);
            bonus->SetUpBonusLevel(entry.bonusIndex, level);
            return;
        case EntryMode::FirstLevel:
            Globals.isFirstLevel = true;
            save::isHomeTuteOnemerge.Set(1);
            save::isHomeTuteOne.Set(2);
            army->OnPlayPressed();
            return;
        case EntryMode::MergeTutorial:
        case EntryMode::Home:
            break;
    }
    // Reached for the home and the merge tutorial; the bonus and first-level cases have returned.
    // The island chain is set up before the tutorial's phase starts.
    army->SetUp(level);
    if (entry.mode == EntryMode::MergeTutorial)
        if (HomeMergeTutorial* tutorial = HomeMergeTutorial::Instance) tutorial->StartPhase(entry.mergePhase);
}

void GameManager::StartDirectRound(int mapSize) {
    // Pending sequences and invokes end before the state is reset, or an old turn change or
    // level-end offer could fire into the new round.
    StopAllSequences();
    CancelInvoke();
    if (OpponentAI* ai = OpponentAI::Instance) {
        // These sequences belong to the opponent's own component, so stopping this one's does not
        // reach them. The shot handle is emptied too, so it does not refer to a stopped sequence.
        ai->StopAllSequences();
        ai->shotSequence = {};
    }
    // The invokes that end slow motion were just cancelled, so normal time has to be restored by
    // hand.
    Time::timeScale = 1;
    Globals.isFirstLevel = true;
    Globals.CurrentLevel = 1;
    CurrentGamestatus = GameStatus::Start;
    steady = false;
    isSwitched = true;
    lastFire = 1;
    lastShootPlayerController = {};
    BridgrLevelStart();
    directRound_ = true;
    const Vec3 at = LevelTables::Get().level1Center;
    if (ArmyLevelManager* army = ArmyLevelManager::Instance) army->SetUpDirectRound(mapSize);
    StartGameBridge(at);
}

void GameManager::SetUpRoundArena(Vec3 offsets, bool laterRound) {
    const int layout = save::LastSelectedSpawnPosition.Get();
    const int mapItem = save::LastSelectedMapItem.Get();
    const int mapSize = save::LastSelectedMapSize.Get();
    if (ArmyLevelManager* army = ArmyLevelManager::Instance; army && army->water())
        WaterObject = army->water();

    // The camera row of the island.
    if (!Levels.empty()) {
        // The first level takes the first row of the first set, whatever island is saved.
        // Otherwise mapItem picks the set and mapSize the row within it. An empty table leaves the
        // camera as it is.
        const CameraSettingclass& set = Globals.isFirstLevel ? Levels[0] : PieceTables::At(Levels, mapItem);
        if (!set.LevelCameraSetting.empty()) {
            const Levelcamera& row = Globals.isFirstLevel ? set.LevelCameraSetting[0]
                                                          : PieceTables::At(set.LevelCameraSetting, mapSize);
            MatchHooks::Get().ApplyCameraRow(row);
        }
    }
    // The opponent's zone follows the island's shape and size.
    if (OpponentAI* ai = OpponentAI::Instance)
        ai->ZoneRadius = ShopManager::Instance ? ShopManager::Instance->GiveMeRadiusOfZone()
                                               : ShopManager::kDefaultZoneRadius;

    Vec3 placement{0.f};
    const ArenaTables& arena = ArenaTables::Get();
    // The placement offsets add up: map item 2 with map size 1 in a later round gets the
    // rectangle's offset, the size's offset and NewRoundPlayerSpawnOffset together.
    if (mapItem == 2) placement += arena.AIkingSpawnPositionsOffsetForRectangle;
    // The saved size is checked against 0 to 3 and against the table's real length, so an odd
    // saved value or a short table adds no offset instead of reading outside it.
    if (mapSize >= 0 && mapSize <= 3 && size_t(mapSize) < arena.AIkingSpawnPositionsOffsetForMapSize.size())
        placement += arena.AIkingSpawnPositionsOffsetForMapSize[size_t(mapSize)];
    if (laterRound) placement += NewRoundPlayerSpawnOffset;

    if (OpponentAI* ai = OpponentAI::Instance) {
        ai->GuessMyRankBasedOnPlayerLevel(MatchHooks::Get().ScoreCurrentLevel());
        // The opponent's line test starts from above the island.
        ai->transform().SetPosition(offsets + Vec3(0, 5, 0));
    }
    BuildComputerSides(offsets, layout, placement);
}

// Callers take the last entry as the king, so the board's order must be kept. Empty slots are
// dropped, which can make the result shorter than PlayerObject, and a piece without a
// CharecterPropertyMarge counts as level 0.
std::vector<BoardPiece> GameManager::BoardFormation() const {
    GridManager* grid = GridManager::instance;
    if (!grid || grid->PlayerObject.empty()) return MatchHooks::Get().BoardPieces();
    std::vector<BoardPiece> out;
    for (auto& g : grid->PlayerObject) {
        if (!g) continue;
        auto* marge = g->GetComponent<CharecterPropertyMarge>();
        out.push_back(
            {g->transform().position(), g->transform().rotation(), marge ? marge->CurrentSkill : 0});
    }
    return out;
}

void GameManager::HideBoardPieces() {
    GridManager* grid = GridManager::instance;
    // The same condition as in BoardFormation, so the board that is hidden is the one the
    // formation was read from.
    if (!grid || grid->PlayerObject.empty()) {
        MatchHooks::Get().HideBoard();
        return;
    }
    for (auto& g : grid->PlayerObject)
        if (g) g->SetActive(false);
}

void GameManager::SpawnPlayerSide() {
    const ArenaTables& arena = ArenaTables::Get();
    nlohmann::json playerTrace = nlohmann::json::array();
    // Comes before the steps below that clear or hide the board, so the round's start is kept with
    // the board still in place.
    KeepRoundStart();
    std::vector<BoardPiece> board = BoardFormation();
    Vec3 kingPos = arena.level1BossPos;
    Quat kingRot = QuatIdentity();
    // The first level, or a missing board, uses the fixed places of the arena tables: level 1
    // pawns without rotation and the king at level1BossPos.
    if (Globals.isFirstLevel || board.empty()) {
        if (Globals.isFirstLevel)
            if (GridManager* grid = GridManager::instance) grid->clearAllForFirstLEvel();
        for (Vec3 p : arena.level1PawnPos)
            if (PlayerController* pc = SpawnPiece(PlayerPrefab, p, QuatIdentity(), 1, false, 0, 0)) {
                PlayerTeam2.push_back(pc->rb());
                playerTrace.push_back(MatchEvents::Piece(*pc));
            }
    } else {
        // Stops one short of the end, because the last entry is the king. A board of four gives
        // three pawns, and a board of one gives none. Writing i + 1 avoids subtracting from an
        // unsigned size.
        for (size_t i = 0; i + 1 < board.size(); ++i)
            if (PlayerController* pc = SpawnPiece(PlayerPrefab, board[i].position, board[i].rotation,
                                                  board[i].level, false, 0, 0)) {
                PlayerTeam2.push_back(pc->rb());
                playerTrace.push_back(MatchEvents::Piece(*pc));
            }
        kingPos = board.back().position;
        kingRot = board.back().rotation;
        HideBoardPieces();
    }
    // The king is made after the pawns so that it ends PlayerTeam2. NextRoundTransitionSequence
    // pairs that list with the board by index and depends on this order.
    if (PlayerController* king = SpawnPiece(PlayerPrefabBoss, kingPos, kingRot, 0, false, 0, 0)) {
        PlayerBoss = &king->gameObject();
        PlayerTeam2.push_back(king->rb());
        playerTrace.push_back(MatchEvents::Piece(*king));
    }
    // The computer sides come from lastSpawnTrace_, so SetUpRoundArena must have built them before
    // this method runs. Without an opponent the rank is reported as 0.
    MatchEvents::Emit("start",
                      {{"player", playerTrace},
                       {"ai", lastSpawnTrace_},
                       {"rank", OpponentAI::Instance ? OpponentAI::Instance->CurrentAIRankingLevel : 0}});
}

}  // namespace pf
