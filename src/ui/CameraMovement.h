#pragma once
// The gameplay camera: a rig (this object, a pivot that turns) with the rendering
// camera as its child (`cam`). It shows the home island with a slow zoom-in, settles
// into its game pose on an island, turns by itself for a short window after the turn
// passes so both sides stay framed, and zooms by stepping the field of view when
// turns, rounds, revives and the level end happen.
//
// Zooms are sequences of this component. Only one relative zoom runs at a time; an
// absolute and a relative zoom may overlap (the later write wins each frame), and
// every zoom is bounded by the number of steps its distance needs, so two zooms
// pulling opposite ways still end.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "ui/CameraTuning.h"

namespace pf {

class Camera;
class GameManager;
class GameObject;
class Rigidbody;
struct Levelcamera;

// The authored tuning (poses, rates, zoom amounts, ...) is CameraMovementTuning's.
class CameraMovement : public Component, public CameraMovementTuning {
  public:
    static inline CameraMovement* Instance = nullptr;

    // [SECTION] Links
    Ref<Camera> cam;         // the rendering camera, a child of this rig
    Ref<Camera> Reward2cam;  // the reward screen's camera

    // [SECTION] Rig rest and automatic turn
    Vec3 startRotation{0.f};  // rest rotation of the rig, Euler degrees (taken at start)
    float Radius = 6;         // distance at which the pitch reaches MaxAngleX
    float MinAngleX = 30;
    float MaxAngleX = 30;
    float Dist = 0;  // last measured rig-to-target distance
    float XRot = 0;  // pitch of the last automatic turn

    // [SECTION] Fields of view
    float startviewdistance = 0;  // start and resting field of view of the island
    float finalviewdistance = 0;
    float currentFV = 0;  // the field of view the match settled on
    float speed = 0;

    // [SECTION] Poses of the camera inside the rig
    Vec3 CameraGamePos{0.f};  // worked out per island from gameDistancePerRadius

    // [SECTION] Tracking
    bool StartTrack = false;
    bool StartTrackLookat = false;  // tracking suspended
    bool CameraReset = false;       // on the player's turn, turn back to rest
    bool isSmooth = false;          // ease the rig back to rest outside play
    bool isT1 = false;              // toggled at every turn switch
    Ref<GameObject> T1, T2;         // tracked computer piece, tracked player piece
    Ref<GameObject> Target1, Target2;
    Ref<GameObject> anchore;  // fallback point: the island's centre

    // [SECTION] Rates and amounts
    float SpeedmultiplierGameOver = 2;
    float ZoomInOutFactorForRound = 5;
    float ZoomInOutFactorForRewind = 5;

    // [SECTION] Bonus levels
    float BonusZoomInXRotation = 15;
    float ZoomOutBonusLevel = 5;
    float ZoomspeedBouns = 3;
    float ZoomframespeedBouns = 0.03f;
    float ZooomInFOVIncrementBonus = 5;
    float ZooomOutFOVIncrementBonus = 5;
    float ZooomInFOVIncrementBonusDelay = 0.1f;
    float ZooomOutFOVIncrementBonusDelay = 0.1f;

    // [SECTION] Per-island settings kept for the bridge stages
    float Stage1Radius = 6;
    float Stage1Distance = 55;
    float Stage2Distance = 65;

    // [SECTION] Lifecycle
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;  // the automatic turn, after every other per-frame step
    void OnDisable() override;
    void OnDestroy() override;

    // [SECTION] Islands
    // Takes the island's camera row: turn limits, resting field of view, clip planes,
    // and the camera distance (from the island radius when given, else the row's
    // finalViewDistance). Stops every zoom. The first island also snaps the camera
    // into its game pose and the rig to rest; later ones blend there while tracking.
    void ApplyCameraRow(const Levelcamera& row, float islandRadius = 0);
    // Puts the rig's pivot (at its rest local position) and `anchore` on the island centre.
    void PlaceOnIsland(Vec3 center);

    // [SECTION] Turn window and tracking
    // Opens the automatic-turn window (Globals.iscameramove false) for CameraMoveDelay seconds.
    void StartCameraMove();
    void TrackShooter(GameObject* shooter);  // T1 = the piece the computer launched
    // Clears both tracked pieces when either is missing or is `piece`.
    void ForgetTracked(GameObject* piece);
    void ToggleT1() { isT1 = !isT1; }

    // [SECTION] Zooms
    void CameraZoomInOutBasedOnRequirementAdditional(float delta);  // relative
    void ZoomOutCoroutine();                                        // relative +5
    void StartCameraZoomInOutBasedOnRequirement(float fv);          // absolute
    void CameraZoomOut(float fv);                                   // down to fv
    void StartAnimationCamera();
    void AnimationCamera();       // match start: absolute zoom to finalviewdistance
    void AnimationCameraRound();  // round start: holds input while zooming to finalviewdistance
    void AnimationCameraRoundAftre(float delay);
    void LevelWinCamera();
    void IERewardCameraZoomInOutBasedOnRequirementAdditional(float delta, float zoomSpeed);
    void BonusLevelCameraSetUp();
    void CameraZoomBasedOnRequirementBonusLevel(float delta, float delay);
    void CameraZoomOutBonusLevelOn();

    // [SECTION] Queries
    // The automatic turn's pitch at distance d from the tracked player piece.
    float PitchForDistance(float d) const;
    bool relativeZoomRunning() const;
    // Any zoom of this camera still stepping (the reward camera's aside). The pointer
    // mapping of a flick follows the field of view, so scripted drags wait for this.
    bool isZooming() const;
    bool inMatch() const { return inMatch_; }

  private:
    Sequence HomeZoom();
    Sequence StepFieldOfView(Ref<Camera> camera, float dest, float step, float interval, bool downOnly);
    Sequence AnimationCameraSequence();
    Sequence AnimationCameraRoundSequence();
    Sequence AnimationCameraRoundAftreSequence(float delay);
    Sequence LevelWinCameraSequence();
    Sequence BonusZoomSequence(float dest, float delay);
    void StopZooms();

    void AutomaticTurn(GameManager& gm);
    void WinTracking(GameManager& gm);
    // Step 3 of both turns: true when the targets are set and the turn may go on.
    bool RefreshTargets(GameManager& gm, float rate);
    void RefreshTrackedForTurn(GameManager& gm);
    GameObject* RandomComputerPiece(const GameManager& gm, int side) const;
    GameObject* RandomPlayerPiece(const GameManager& gm) const;
    void TurnRigTowards(Vec3 aim, float pitch, float t);
    void BlendRigToRest(float t);

    SequenceHandle homeZoom_;
    SequenceHandle relativeZoom_;
    SequenceHandle absoluteZoom_;
    SequenceHandle bonusZoom_;
    SequenceHandle rewardZoom_;
    SequenceHandle winZoom_;
    SequenceHandle roundZoom_;
    Vec3 rigHome_{0.f};  // the rig's local position at creation
    bool restTaken_ = false;
    bool inMatch_ = false;
    bool holdingInput_ = false;  // the round zoom set Globals.isHold
};

}  // namespace pf
