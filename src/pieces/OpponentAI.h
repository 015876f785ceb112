#pragma once
// Plays every computer side: draws a difficulty rank per round, then for each turn
// waits for rest, picks a target and a shooter, aims with the rank's errors,
// animates the aim and launches.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "pieces/OpponentTuning.h"

namespace pf {

class PlayerController;

struct AiPlayerGameobject {
    std::vector<Ref<GameObject>> aiTeams;  // the side's piece objects
};

struct PlayerSelectionForShooting {
    std::vector<int> SelectedIndex;  // indices into ShootTargetForAI
};

// The authored tuning (ranks, power tables, aim timing, ...) is OpponentTuning's.
class OpponentAI : public Component, public OpponentTuning {
  public:
    static inline OpponentAI* Instance = nullptr;
    static constexpr int MAX_LEVEL = 500;

    // [SECTION] Lists
    std::vector<AiPlayerGameobject> PlayerTeam;
    std::vector<Ref<GameObject>> myTeam;  // the player's pieces
    std::vector<Ref<GameObject>> ShootTargetForAI;
    std::vector<Ref<GameObject>> BestTarget;
    std::vector<int> BestShootIndex;
    std::vector<PlayerSelectionForShooting> AllTargets;

    // [SECTION] Live difficulty
    int CurrentAIRankingLevel = 0;
    int minX = 0, MaxX = 0, minZ = 0, MaxZ = 0;
    float directHitProbablity = 0.5f;
    float CurrentPowerMistakeProbablity = 0.5f;
    int CurrentMinShoot = 60, CurrentMaxShoot = 80;
    float CurrentKingHitProbablity = 0.5f;
    float kingHProbblityWhileZoneOut = 0.5f, AIkingGoTOCenterProbablity = 0.5f;
    float ZoneRadius = 6;  // the island's zone, set by the round's arena (ShopManager)
    float RandomColorSelectionProbablity = 0.5f, BombHitProbablity = 0.5f;

    // [SECTION] Timing (seconds)
    float AIStartDelay = 0.5f;
    float SlightHoldTimeMin = 0.2f, SlightHoldTimeMax = 0.2f;
    float SlightHoldTimeMin1 = 0.2f, SlightHoldTimeMax1 = 0.2f;
    float ShieldDelay = 0.5f;
    float holdtimeafterAimMin = 1, holdtimeafterAimMax = 1;
    int AimloopsMin = 5, AimloopsMax = 10;
    float holdtimeAimAISpeed = 1;

    // [SECTION] Shot vector and power
    float shootPower = 140;
    float minimumMagnitude = 100;
    float maximumMagnitude = 115;
    float LineScaleFactor = 1.5f;
    float MaxMAgnitude = 300;
    float MinForce = 0, MaxForce = 0, NoSpecificTargetMinForce = 0, NoSpecificTargetMaxForce = 0;
    int MinShootPower = 22, MaxShootPower = 25;

    // [SECTION] Ray tests
    float MaxDistanceforRaycast = 20;
    float hitRange = 150;

    // [SECTION] Per-shot state
    Ref<GameObject> target;
    Ref<PlayerController> bestShooter;
    Ref<GameObject> targetTrans;  // marker moved onto the chosen target
    Ref<GameObject> targetTransobj;
    Vec3 directionToTarget{0.f};
    Vec3 shootForce{0.f};
    bool SpecificTarget = false;
    bool isClearUsed = false;
    int TempShooterIndex = 99;  // the clear-shot shooter's place in its side's pieces
    int TempTargetIndex = 0;    // its list in AllTargets, which the target is drawn from
    Ref<GameObject> TempTarget;
    Ref<PlayerController> TempShooter;
    bool CriticalHit = false;
    bool isShieldDelayComplete = false;
    int lastShootIndex = 99;
    SequenceHandle shotSequence;
    bool shotLaunched = false;  // the running turn's shot has gone

    // [SECTION] Other content
    int SelectedColorIndex = 0;
    int addplayerIndex = 0;
    AIRankClass DefaultAISettingsForAll;
    int AISkinIndex = 1;  // the island chain's computer skin
    int forcedRank = -1;  // >= 0: every round uses this rank instead of a draw

    void Awake() override;
    void OnDestroy() override;

    void LetsShoot(int teamIndex);
    void CheckTheTurn(int teamindex);
    void GuessMyRankBasedOnPlayerLevel(int plevel);
    int getMainIndex(int rank) const;
    float giveMeMinDragForce(int levelIndex, int pieceLevel) const;
    float giveMeMaxDragForce(int levelIndex, int pieceLevel) const;
    float giveMeNSMinDragForce(int levelIndex, int pieceLevel) const;
    float giveMeNSMaxDragForce(int levelIndex, int pieceLevel) const;
    GameObject* FindTarget(int teamIndex);
    GameObject* AIShootTesting(int teamIndex);
    GameObject* AIShootTesting2(int teamIndex);
    float ForceCalculations();
    void removeplayer(GameObject* piece);
    void AddPlayer(GameObject* piece);
    void SelectColorOfAI();
    void TurnOffCriticalText();

    Sequence ShotSequence(int t);

  private:
    std::vector<PlayerController*> TeamPieces(int t) const;
    GameObject* ClearShotTest(int t, bool threeRays);
};

}  // namespace pf
