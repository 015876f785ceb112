#pragma once
// The spine of a match: game status, the team lists, the turn cycle, the per-frame
// win and steady tests, piece removal, the round decisions, and the flick force and
// damping tables the pieces and the opponent read.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "match/MatchHooks.h"
#include "match/MatchTables.h"
#include "match/MatchTuning.h"
#include "match/SecondChance.h"

namespace pf {

class GameObject;
class Rigidbody;
class PlayerController;
class ObjectPool;

enum class GameStatus { Start = 0, Playing = 1, Rewind = 2, Over = 3 };

struct AITeamClass {
    std::vector<Ref<Rigidbody>> AiTeam;  // the side's piece bodies in spawn order
};

// The authored tuning (StopSpeed, the force rows, the camera rows, ...) is MatchTuning's.
class GameManager : public Component, public MatchTuning {
  public:
    static inline GameManager* instance = nullptr;

    // [SECTION] State
    GameStatus CurrentGamestatus = GameStatus::Start;
    std::vector<AITeamClass> PlayerTeam1;     // one per computer side; index = side
    std::vector<Ref<Rigidbody>> PlayerTeam2;  // player's pawns in board order, king last
    Ref<GameObject> AiBoss;
    Ref<GameObject> PlayerBoss;

    // [SECTION] Turn state
    int currentPlayerTurn = 0;  // 1: the player shoots; k + 2 once side k was asked
    bool steady = false;
    bool isSwitched = true;
    float TurnChangeDelay = 0.7f;
    float playerStartTurnDelay = 2;
    float aiStartTurnDelay = 2;
    float PlayerTurnProbablity = 0.7f;
    float ZopomInDelay = 1;
    float ShieldStartDelay = 0.5f;
    bool isAiFirstTurn = false;
    bool isAITurn = false;

    // [SECTION] Shot bookkeeping
    Ref<PlayerController> SelectedPlayerController;
    bool isplayertouchDown = false;
    bool isMouseDown = false;
    Ref<PlayerController> lastShootPlayerController;
    Ref<PlayerController> PlayerSide;
    Ref<PlayerController> OpponentSide;
    int lastFire = 1;  // 1 at start, 99 after a player shot, the side after a computer shot

    // [SECTION] Flick tuning
    float TrajectoryMultiplayer = 1;
    float OrthographicTrajectoryMultiplayer = 1;
    bool isOrthographicView = false;
    float CriticalAdditionalPower = 20;
    float LineThiknessFactor = 1;
    float LineLengthFactor = 1;
    float BonusExtraForceMultiplier = 2;

    // [SECTION] Arena links
    Ref<GameObject> CloneParent;  // every arena piece lives under it
    Ref<GameObject> WaterObject;
    Ref<GameObject> LevelsGameScreenleveltransform;  // arena decorations
    int StoneModelIndex = 0;
    std::string PlayerPrefab = "PlayerPrefab";
    std::string PlayerPrefabBoss = "PlayerPrefabBoss";
    std::string AiPrefab = "AiPrefab";
    std::string AiPrefabBoss = "AiPrefabBoss";
    std::string AIDestroyEffect = "AIDestroyEffect";
    std::string PlayerDestroyEffect = "PlayerDestroyEffect";
    std::string PlayerDestroyParticles = "PlayerDestroyParticles";
    std::string AIDestroyParticles = "AIDestroyParticles";
    std::string PreviousLeveledStoneExtraEffect = "PreviousLeveledStoneExtraEffect";
    std::string SizeUpText_Prefab = "SizeUpText";
    std::string PointsUpGameobject = "PointsUpText";
    std::string PowerShieldParticle = "PowerShieldParticle";
    std::string PowerSwordParticle = "PowerSwordParticle";
    std::unique_ptr<ObjectPool> HitParticlePool;
    std::unique_ptr<ObjectPool> SizeUpParticlePool;
    std::vector<Ref<GameObject>> DeactivatedObject;  // hidden this shot; move-back shows them again
    Vec4 Playerlightningcolor{1, 1, 1, 1};
    Vec4 Ailightningcolor{1, 0.9f, 0.6f, 1};
    Vec4 ObstacleLightUpColor{1, 1, 1, 1};

    // [SECTION] Round outcome
    bool isWin = false;
    std::string WinnerText;

    // [SECTION] Round end and level flow tuning
    std::string CongratesEffect = "CongratesEffect";
    Vec3 CongratesEffectOffset{0, 1, 0};
    float CongratesEffectstartDelay = 0.5f;
    float CongratesEffectstartDelayAI = 0.5f;
    float sequenceDelay = 0.2f;
    float sequenceDelayAI = 0.2f;
    std::string WinEffectPrefab = "WinEffect";
    Vec3 WinEffectoffset{0, 1, 0};
    std::string PoitsUpEffect = "PointsUpText";
    Vec3 PoitsUpEffectoffset{0, 1, 0};
    std::string DestroyPrefabRC = "DestroyPrefabRC";
    float nextRoundDelay = 0.5f;  // from the next-round answer to the transition

    // [SECTION] Constructor defaults of the tuning the other subsystems use
    bool isOrbitCameraOn = true;
    bool isAutoRotationOn = true;
    float ScaleFactor = 1;
    float TextScaleFactor = 1;
    Vec3 PointsUpOffset{0, 0.5f, 0};
    float PointsUpOffsetScale = 1.5f;
    float TextScaleFactorCritical = 1.2f;
    float playerDestroyAfter = 10;
    float ScaleDelay = 0.1f;
    float ScaleSizeUpDelay = 0.1f;
    float ScaleDelayDestroyer = 1.1f;
    float lightningTime = 0.5f;
    float playerlightningTime = 0.5f;
    float SlowMotion = 0.5f;
    float HoldTimeForDead = 1;
    float SlomotonIntensity = 0.4f;
    float SlowMotionTimeOut = 4;
    float ODSlomotonIntensity = 0.4f;
    float ODSlowMotionTimeOut = 4;
    float gameOverDelay = 1;
    float gameOverRoundDelay = 1;
    float gameOverPlayereDestroyEffectDelayDirect = 1;
    float gameOverPlayereDestroyEffectDelayG4 = 1;
    float gameOverRoundChangingDelayG4 = 3;
    float LastCloneRemoverDelay = 2;
    float LastCloneRemoveeffectoverDelay = 2;
    float NewLevelSpawnDelay = 2;
    float EnvironmentSetUpDelay = 4;
    float TransitionDelay4 = 1;
    Vec3 NewRoundPlayerSpawnOffset{0.f};
    float RoundStoneScaletime = 1;
    float RoundStoneScaleDowntime = 1;
    float RoundStoneStartScalemultiplayer = 0.5f;
    float PreviousLeveledStoneExtraEffectScaleMjultiplayer = 2;
    float LevelWinKingUpTime = 1;
    float jumpUpY = 2;
    float KingUpY = 2;
    float PlayerMass = 2;
    float PlayerVibratingEffectMagnitude = 0.02f;
    float FullWinparticledelay = 1;
    float BonusLevelObjectScaleTime = 1;
    float ExtranPawnPopUpDelay = 1;
    float ExtraPawnDelay = 0.5f;
    bool PointEffect = false;
    float crownEffectDelayLevelWinDiamonds = 1;
    float crownEffectDelayforRoundWin = 1;
    float crownEffectDelayforFinalRoundWinAI = 1;

    // [SECTION] Lifecycle
    GameManager();
    ~GameManager() override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // [SECTION] Turn cycle
    void SwitchTurn(int rewind);
    void FirstPlayerTurn();
    void SwitchFirstAiTurn();
    void FirstPlayerTurnRewind();
    Sequence IESwitchTurn2(float delay);
    Sequence IESwitchTurnRewind(float delay);
    Sequence IESwitchTurn();
    Sequence ZoomOurForSwitchTurnSequence();
    void ZoomOurForSwitchTurn();
    Sequence DelayedPower0Activate();
    void StandUpAllPlayer();
    void UpdateAIPlayer();

    // [SECTION] Pieces leaving play and round decisions
    void RemovePlayerFromList(Rigidbody* body, int aiteamindex);
    Sequence WinTeamcheckSequence(int aiTeamindex);
    void WinTeamcheck(int aiTeamindex);
    void WinTeam1Direct();
    void WinTeam2();
    void WinTeam1();

    // [SECTION] Force and damping look-ups
    float giveMeDragForce(int Clevec, int plevel) const;
    float giveMeDragAmount(int Clevec, int plevel) const;
    float giveMeFireDragAmount(int Clevec, int plevel) const;
    float giveMeAIDragAmount(int Clevec, int plevel) const;
    float giveMeAIFireDragAmount(int Clevec, int plevel) const;
    void SetPlayersDragAmountWhileFire();
    void SetAIDragAmountWhileFire();

    // [SECTION] Round end and level flow (GameManagerRounds.cpp)
    // Round wins that complete game level `clevel`.
    int GiveMeRoundDetailIndex(int clevel) const;
    void ClearOtherPlayer2();
    void ClearOtherPlayer1();
    void RoundWinCrownEffectWithDelay();
    void RoundWinCrownEffectWithDelayAI();
    void LevelWinDiamondbasedonRemainPlayer();
    void RoundChanging();
    Sequence WinCongratesPlayerEffect();
    Sequence WinCongratesAIEffect();
    void WinCrownEffect(GameObject* piece);
    // The answers to the offers: go on to the next island; leave a lost level, paying
    // half its tally once (the screens then reload the scene).
    void NextRoundTransition();
    void QuitLevel();
    Sequence NextRoundTransitionSequence();
    Sequence StartRoundGameBridge(Vec3 offsets);
    Sequence RoundTransitionPartTwo();
    // The extra-pawn offer's answer: the round goes on, with the pawn when it was taken.
    void AnswerExtraPawn(bool took);
    // In the game scene, once at its first frame: the very first level starts at once
    // without the home; any other level builds its island chain behind the home board.
    void ChooseEntryPath();
    // The direct entry's round: everything pending ends, and a first-level round starts
    // on a plain island of the given size.
    void StartDirectRound(int mapSize);
    // The level was completed by the last round win.
    bool levelComplete() const { return levelComplete_; }

    // [SECTION] Level start
    void BridgrLevelStart();
    Sequence StartGameBridgeSequence(Vec3 offsets);
    void StartGameBridge(Vec3 offsets);
    void sortingAIBasedOnlevel();
    void sortingPlayerBasedOnlevel();

    // Every piece of both sides that still exists, computer sides first.
    std::vector<PlayerController*> AllPieces() const;
    std::vector<PlayerController*> PlayerPieces() const;
    std::vector<PlayerController*> AiPieces(int side) const;
    // Speed above which a body is not at rest: StopSpeed x |(1, 1, 1)|.
    float RestSpeed() const;

    // [SECTION] Second chances (GameManagerSecondChance.cpp)
    std::vector<AITeamSaveDataClass> PlayerTeam1Data;  // per computer side
    std::vector<RevivePlayerData> PlayerTeam2Data;     // the player's pieces, king last
    std::string RewingParticle = "RewingParticle";
    float ZoomInOutFactorForRewind = 5;
    float RewindStartDelay = 0.6f;     // seconds from the move-back's start to the playback
    bool isReviveStart2 = false;       // the rebuilt round gives the player the first turn
    bool showRewardedRevive2 = false;  // a second-chance video was asked for this loss
    void SavePlayersData();
    // One second chance per round, after a lost round of a level past the first, before
    // the tally was paid; the move-back also needs a recorded shot and a snapshot.
    bool CanMoveBack() const;
    bool CanRevive() const;
    // The loss screen's offers: a revive for "End_Level_Revive", and the second offer
    // (Revive2Called), a move-back for "End_Level_MoveBack" under the recording variant
    // and a revive otherwise. The grant starts the sequence.
    void RequestRevive();
    void Revive2Called();
    void NoThanksRevive2();
    // Start the sequences (the grants call them); false when no second chance is due.
    bool Revive2Activate();
    bool ReviveStart();
    // The board and tally as the round was built, and the lost round's bookkeeping.
    void KeepRoundStart();
    void SecondChanceLoss();
    // The round is lost: the recording ends here, so a move-back plays the shot itself
    // rather than the seconds of the round's end after it.
    void KeepLostShot();
    bool secondChanceRunning() const { return second_.running; }

    // [SECTION] Powers (GameManagerPowers.cpp)
    // The remote powers variant: 0 switches every power off.
    static bool PowersSwitchedOn();
    // Whether the power could start now: switched on, unlocked, in stock, not used in
    // this level, not on already, and its phase (the sword before the player's launch,
    // the shield while a computer side aims and has not shot).
    bool CanStartSword() const;
    bool CanStartShield() const;
    // Start a power from its button: one is taken from the stock only when it starts.
    // False when it did not start.
    bool StartSwordPower(int powerIndex = 1);
    bool StartShieldPower(int powerIndex = 0);
    void TurnOffSwordAfterPlayerTurn();
    void TurnoffShieldAfterAITurn();
    // Both powers off at once (round and level start).
    void TurnOffPowers();
    void PowerShootActivated();
    void PowerShootDeActivated();
    // The launch of a sword-armed piece: slow motion until it rests. The sequence is the
    // match's, so normal time comes back even when the piece falls out or is destroyed.
    void SwordShotLaunched(PlayerController* piece);
    void StartSlowMotion();
    void EndSlowMotion();
    void ODStartSlowMotion();
    void ODEndSlowMotion();

  private:
    void SetControllersEnabled(const std::vector<PlayerController*>& pieces, bool on);
    void LoseSteps(bool withTrophy);
    void ShowTurnMarkers();
    // The same lists as AllPieces, AiPieces and PlayerPieces, appended to `out`.
    void AddPlayerPieces(std::vector<PlayerController*>& out) const;
    void AddAiPieces(int side, std::vector<PlayerController*>& out) const;
    void AddAllPieces(std::vector<PlayerController*>& out) const;
    bool SteadyTest() const;
    int RoundTarget() const;
    PlayerController* SpawnPiece(const std::string& prefab, Vec3 position, Quat rotation, int level, bool ai,
                                 int side, int skin);
    void BuildComputerSides(Vec3 offsets, int layout, Vec3 placementOffset);
    // The round's camera row, the computer placement offset, and the sides.
    void SetUpRoundArena(Vec3 offsets, bool laterRound);
    // The player's pieces from the board formation (or the first level's places), and
    // the round's `start` event.
    void SpawnPlayerSide();
    std::vector<BoardPiece> BoardFormation() const;
    void HideBoardPieces();
    void ShowLevelEnd();
    void EmitLevelEnd(const char* result, int tally, int paid);

    Sequence RevivePartTwo();
    Sequence ReviveSequence();
    void RestoreBoard(const BoardLists& lists);
    BoardLists TakeBoard() const;
    void RebuildFromSnapshot();
    void ClearArena(bool vanish);
    void EmitRebuiltStart();

    Sequence SwordShotEnd(Ref<PlayerController> piece);
    // Normal time back and no piece armed: the sword's shot is over.
    void EndSwordShot();
    void EmitPower(const char* what, bool on);

    SequenceHandle swordShot_;
    bool swordSlowMotion_ = false;  // the time scale is the sword shot's

    bool levelComplete_ = false;
    bool directRound_ = false;  // a round of the direct entry: no level around it, nothing paid
    bool levelQuit_ = false;
    SecondChanceState second_;

    std::vector<nlohmann::json> lastSpawnTrace_;  // the computer sides as built, for the trace
    int64_t shotStep_ = -1;                       // physics step count when the pending shot was first seen
    // Reused every frame by ShowTurnMarkers, which would otherwise allocate its lists anew.
    std::vector<PlayerController*> markerPieces_, markerMine_;
};

}  // namespace pf
