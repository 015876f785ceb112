/*
 * Drives the match camera by turning a pivot rig, easing the child camera into its game pose and
 * stepping its field of view. ApplyCameraRow and PlaceOnIsland set up an island; from then on
 * Update blends poses and LateUpdate turns the rig, both steered by the game status and the
 * StartTrack flags. The turn works on T1 and T2, which are redrawn from the teams when they vanish
 * and fall back on the island's anchor. Zooms run as sequences held by handles, so a new one can
 * stop those it would clash with, and the round zoom also holds input through Globals.isHold.
 */
#include "ui/CameraMovement.h"

// Index
// [SECTION] Lifecycle
// [SECTION] Per-frame steps
// [SECTION] Automatic turn and win tracking
// [SECTION] Tracked pieces
// [SECTION] Islands
// [SECTION] Turn window and tracking calls
// [SECTION] Zooms

#include <algorithm>
#include <cmath>

#include "economy/SaveKeys.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "match/MatchTables.h"

namespace pf {

namespace {

// A piece counts as present only if it exists, is not waiting to be destroyed and is active along
// with its parents. The tracking code uses this test instead of a plain null check, because a
// beaten piece may be hidden rather than gone.
bool Present(const GameObject* g) {
    return g && !g->destroyQueued() && g->activeInHierarchy();
}
bool Present(const Ref<GameObject>& g) {
    return Present(g.Get());
}

// Before the first turn the counter is 0; 1 is the player's turn; k + 2 is side k's.
bool PlayersTurn(const GameManager& gm) {
    return gm.currentPlayerTurn <= 1;
}

GameObject* PickPresent(const std::vector<Ref<Rigidbody>>& bodies) {
    std::vector<GameObject*> present;
    for (const auto& b : bodies)
        if (b && Present(&b->gameObject())) present.push_back(&b->gameObject());
    // No draw from an empty list, so a missing side does not use up the seeded sequence.
    if (present.empty()) return nullptr;
    return present[size_t(Random::Range(0, int(present.size())))];
}

}  // namespace

// [SECTION] Lifecycle -------------------------------------------------------------

void CameraMovement::Awake() {
    if (!Instance) Instance = this;
    // ApplyCameraRow and PlaceOnIsland both return the rig to this local position, so it must be
    // recorded before anything moves the pivot.
    rigHome_ = transform().localPosition;
}

void CameraMovement::OnDisable() {
    // Its sequences end with it; a round zoom among them must not leave input held.
    if (holdingInput_) Globals.isHold = false;
    holdingInput_ = false;
}

void CameraMovement::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void CameraMovement::Start() {
    // Start and ApplyCameraRow share this flag: whichever runs first records the rest rotation,
    // and the other must not overwrite it with a rig that has already turned.
    if (!restTaken_) {
        startRotation = ToEulerDegrees(transform().rotation());
        restTaken_ = true;
    }
    // Entering an island before the first frame (a match started straight away) skips
    // the home view.
    if (inMatch_) return;
    if (Camera* c = cam.Get()) {
        c->fieldOfView = HomeScreenstartviewdistance;
        c->transform().localPosition = CameraHomePos;
        c->transform().localRotation = EulerDegrees(CameraHomeRot);
    }
    homeZoom_ = StartSequence(HomeZoom());
}

Sequence CameraMovement::HomeZoom() {
    co_await Wait(0.3f);
    // With no speed the field of view would never fall and the loop below would not end.
    if (HomeScreenspeed <= 0) co_return;
    // The test comes before the step, so the zoom ends slightly under the final value. With a
    // speed of 2 it drops 0.2 degrees every 0.03 seconds.
    while (cam && cam->fieldOfView >= HomeScreenfinalviewdistance) {
        cam->fieldOfView -= 0.1f * HomeScreenspeed;
        co_await Wait(0.03f);
    }
}

// [SECTION] Per-frame steps -------------------------------------------------------

void CameraMovement::Update() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    const float dt = Time::deltaTime;
    const GameStatus status = gm->CurrentGamestatus;

    if (status == GameStatus::Start && isSmooth) BlendRigToRest(dt * Speed);

    if (status == GameStatus::Playing && StartTrack && !StartTrackLookat) {
        if (Camera* c = cam.Get()) {
            Transform& t = c->transform();
            const float k = Clamp01(dt * SpeedRoundSet);
            // A share of the remaining way is covered per frame, so the camera slows as it nears
            // its pose. On islands after the first this blend is what carries it to the new
            // CameraGamePos, since ApplyCameraRow does not snap it again.
            t.localPosition = glm::mix(t.localPosition, CameraGamePos, k);
            t.localRotation = glm::slerp(t.localRotation, EulerDegrees(CameraGameRot), k);
        }
        RefreshTrackedForTurn(*gm);
    }

    if (status == GameStatus::Over && Globals.isFinalWin && isSmooth) BlendRigToRest(dt * Speed);
}

void CameraMovement::LateUpdate() {
    // A tracked piece that has been hidden is let go of; the next frame draws another.
    if (T1 && !Present(T1)) T1.Reset();
    if (T2 && !Present(T2)) T2.Reset();

    GameManager* gm = GameManager::instance;
    // StartTrack opens the tracking and StartTrackLookat suspends it; the pose blend in Update
    // obeys the same pair.
    if (!gm || !StartTrack || StartTrackLookat) return;
    if (gm->CurrentGamestatus == GameStatus::Playing)
        AutomaticTurn(*gm);
    else if (gm->CurrentGamestatus == GameStatus::Over && Globals.isFinalWin)
        WinTracking(*gm);
}

// [SECTION] Automatic turn and win tracking ---------------------------------------

void CameraMovement::AutomaticTurn(GameManager& gm) {
    // The flag reads backwards: iscameramove is false while the turn window is open and becomes
    // true when StartCameraMove's timer runs out.
    if (Globals.iscameramove || !gm.isAutoRotationOn) return;
    // 0 means the automatic camera is on.
    if (save::isAutoCameraOn.Get() != 0) return;
    const float rate = Time::deltaTime * Speed;
    if (!RefreshTargets(gm, rate)) return;
    // Targets are refreshed on other turns too, but the rig itself turns only when the counter is
    // exactly 1, not at 0 before the first turn. Presence is checked again because the anchor
    // fallback may be unset.
    if (gm.currentPlayerTurn != 1 || !Present(Target1) || !Present(Target2)) return;

    const Vec3 p = transform().position();
    const Vec3 q = Target2->transform().position();
    // Mirrors the player piece in x about world zero and in z about the pivot, at the pivot's
    // height. With the pivot at (0, 5, 0) and the piece at (3, 0, 4), aim is (-3, 5, -4), so the
    // rig turns to face directly away from the piece.
    const Vec3 aim(-q.x, p.y, q.z + 2 * (p.z - q.z));
    Dist = glm::length(p - q);
    const float pitch = Globals.isBonusLevel ? BonusZoomInXRotation : PitchForDistance(Dist);
    TurnRigTowards(aim - p, pitch, rate);
}

void CameraMovement::WinTracking(GameManager& gm) {
    // Only the turn is sped up by the multiplier; a reset to rest inside RefreshTargets keeps the
    // normal rate. Unlike AutomaticTurn, this ignores the turn counter, the window and the saved
    // camera setting.
    const float rate = Time::deltaTime * Speed * SpeedmultiplierGameOver;
    if (!RefreshTargets(gm, Time::deltaTime * Speed)) return;
    if (!Present(Target1) || !Present(Target2)) return;
    const Vec3 p = transform().position();
    const Vec3 q = Target2->transform().position();
    const Vec3 aim(-q.x, p.y, q.z + 2 * (p.z - q.z));
    Dist = glm::length(p - q);
    TurnRigTowards(aim - p, PitchForDistance(Dist), rate);
}

// The pitch grows in proportion to distance and is held between the two limits. With Radius 6 and
// limits 20 and 40, distance 3 gives 20, distance 4.5 gives 30 and distance 12 is cut from 80 to
// 40. The limits are sorted first because std::clamp needs them in order, and a radius near zero
// gives the upper limit instead of dividing by it.
float CameraMovement::PitchForDistance(float d) const {
    const float lo = std::min(MinAngleX, MaxAngleX);
    const float hi = std::max(MinAngleX, MaxAngleX);
    const float ratio = Radius > 1e-6f ? MaxAngleX * d / Radius : hi;
    return std::clamp(ratio, lo, hi);
}

void CameraMovement::TurnRigTowards(Vec3 aim, float pitch, float t) {
    const Vec3 flat = Flat(aim);
    // An aim with no horizontal part has no heading to look along, so the rig keeps its rotation.
    if (glm::length(flat) < 1e-6f) return;
    const float cameraPitch = CameraGameRot.x;
    // The camera's own game pitch adds to the rig's, so the rig gets only what is left below
    // maxViewPitch. If that limit were 80 and the camera pitched 35, a requested 50 would become
    // 45.
    XRot = std::min(pitch, maxViewPitch - cameraPitch);
    Vec3 e = ToEulerDegrees(LookRotation(flat));
    e.x += XRot;
    // The clamp keeps a long frame from turning past the goal.
    transform().SetRotation(glm::slerp(transform().rotation(), EulerDegrees(e), Clamp01(t)));
}

void CameraMovement::BlendRigToRest(float t) {
    transform().SetRotation(glm::slerp(transform().rotation(), EulerDegrees(startRotation), Clamp01(t)));
}

// [SECTION] Tracked pieces --------------------------------------------------------

GameObject* CameraMovement::RandomComputerPiece(const GameManager& gm, int side) const {
    // The side index comes from Globals, so an index outside the team list yields no piece, and
    // callers then use the anchor.
    if (side < 0 || side >= int(gm.PlayerTeam1.size())) return nullptr;
    return PickPresent(gm.PlayerTeam1[size_t(side)].AiTeam);
}

GameObject* CameraMovement::RandomPlayerPiece(const GameManager& gm) const {
    return PickPresent(gm.PlayerTeam2);
}

// Refreshes just the side whose turn it is and leaves the other target as it was. A piece that is
// still present is kept, so the camera does not hop between pieces from frame to frame.
void CameraMovement::RefreshTrackedForTurn(GameManager& gm) {
    if (!PlayersTurn(gm)) {
        if (!Present(T1)) {
            GameObject* g = RandomComputerPiece(gm, Globals.CurrentAiPlayerIndex);
            T1 = g ? Ref<GameObject>(g) : anchore;
        }
        Target1 = T1;
    } else {
        if (!Present(T2)) {
            GameObject* g = RandomPlayerPiece(gm);
            T2 = g ? Ref<GameObject>(g) : anchore;
        }
        Target2 = T2;
    }
}

bool CameraMovement::RefreshTargets(GameManager& gm, float rate) {
    // While a reset is requested on the player's turn, the rig eases to rest here and false tells
    // the caller not to turn it as well.
    if (PlayersTurn(gm) && CameraReset) {
        BlendRigToRest(rate);
        return false;
    }
    Scene& s = scene();
    const int side = Globals.CurrentAiPlayerIndex;
    auto drawComputer = [&] {
        GameObject* g = RandomComputerPiece(gm, side);
        // An empty result stays empty here, unlike in RefreshTrackedForTurn, so the checks below
        // can still try again before the anchor is used.
        T1 = g ? Ref<GameObject>(g) : Ref<GameObject>();
    };
    if (!Present(T1)) {
        drawComputer();
        if (!Present(T1)) drawComputer();
    }
    // The fallback point only while the side truly has nothing to show.
    if ((!Present(T1) || T1 == anchore) && s.FindWithTag("Player1")) drawComputer();
    if ((!Present(T1) || T1 == anchore) && s.FindWithTag("Player1Boss")) drawComputer();
    // The anchor is itself null until PlaceOnIsland has run, which is why both turns test their
    // targets after this returns true.
    if (!Present(T1)) T1 = anchore;
    Target1 = T1;

    auto drawPlayer = [&] {
        GameObject* g = RandomPlayerPiece(gm);
        T2 = g ? Ref<GameObject>(g) : Ref<GameObject>();
    };
    if (!Present(T2)) {
        drawPlayer();
        if (!Present(T2)) drawPlayer();
    }
    if ((!Present(T2) || T2 == anchore) && s.FindWithTag("Player2")) drawPlayer();
    if ((!Present(T2) || T2 == anchore) && s.FindWithTag("Player2Boss")) drawPlayer();
    if (!Present(T2)) T2 = anchore;
    Target2 = T2;
    return true;
}

// [SECTION] Islands ---------------------------------------------------------------

void CameraMovement::ApplyCameraRow(const Levelcamera& row, float islandRadius) {
    Radius = row.CameraRotateRadius;
    MinAngleX = row.MinXRot;
    MaxAngleX = row.MaxXRot;
    // The row carries one field of view: the island is entered and rests at it.
    startviewdistance = row.fieldOfView;
    finalviewdistance = row.fieldOfView;
    Stage1Distance = row.stage1Dist;
    Stage2Distance = row.stage2Dist;
    Stage1Radius = row.Stage1Radius;

    const float distance = islandRadius > 0 ? gameDistancePerRadius * islandRadius : row.finalViewDistance;
    // Backs the camera away from the pivot along its own view direction, so the pivot sits in the
    // middle of the view. If gameDistancePerRadius were 5, an island of radius 6 would put it 30
    // units away.
    CameraGamePos = -distance * (EulerDegrees(CameraGameRot) * kForward);

    // Must come before the field of view is written, or a zoom left from the last island would
    // keep stepping towards its old destination.
    StopZooms();
    if (!restTaken_) {
        startRotation = ToEulerDegrees(transform().rotation());
        restTaken_ = true;
    }
    // A drag may have walked the pivot away on the last island.
    transform().localPosition = rigHome_;
    if (Camera* c = cam.Get()) {
        c->nearClipPlane = row.nearClip;
        c->farClipPlane = row.farClip;
        c->fieldOfView = row.fieldOfView;
        if (!inMatch_) {
            c->transform().localPosition = CameraGamePos;
            c->transform().localRotation = EulerDegrees(CameraGameRot);
        }
    }
    // Later islands keep the rig's current turn; only the first one starts from rest.
    if (!inMatch_) transform().SetRotation(EulerDegrees(startRotation));
    inMatch_ = true;
}

void CameraMovement::PlaceOnIsland(Vec3 center) {
    transform().localPosition = rigHome_;
    // Moves the parent by the gap between pivot and centre, which keeps the rig at its rest local
    // position. With the rig at (0, 2, 0) and the centre at (10, 0, 0), the parent shifts by (10,
    // -2, 0). Without a parent the rig has to move itself.
    if (Transform* parent = transform().parent())
        parent->SetPosition(parent->position() + (center - transform().position()));
    else
        transform().SetPosition(center);
    // Created once and then moved, so references such as the orbit camera's target stay valid from
    // island to island.
    if (!anchore) anchore = scene().Create("CameraAnchor");
    anchore->transform().SetPosition(center);
}

// [SECTION] Turn window and tracking calls ----------------------------------------

void CameraMovement::StartCameraMove() {
    Globals.iscameramove = false;
    // Without this, the timer of an earlier call would close the new window too soon.
    CancelInvoke("CameraMoveOver");
    Invoke("CameraMoveOver", CameraMoveDelay, [] { Globals.iscameramove = true; });
}

void CameraMovement::TrackShooter(GameObject* shooter) {
    if (shooter) T1 = shooter;
}

void CameraMovement::ForgetTracked(GameObject* piece) {
    // An empty slot also clears both, whatever piece was passed. The next refresh then draws anew.
    if (!T1 || !T2 || T1 == piece || T2 == piece) {
        T1.Reset();
        T2.Reset();
    }
}

// [SECTION] Zooms -----------------------------------------------------------------

Sequence CameraMovement::StepFieldOfView(Ref<Camera> camera, float dest, float step, float interval,
                                         bool downOnly) {
    // Each stage fetches the camera again through the reference, since it may be destroyed while
    // the sequence waits.
    if (!camera) co_return;
    const float from = camera->fieldOfView;
    const bool up = !downOnly && from < dest;
    // As many steps as the distance needs and no more: another zoom writing the same
    // field of view the other way cannot keep this one alive.
    const int steps = step > 0 ? int(std::ceil(std::abs(dest - from) / step - 1e-4f)) : 0;
    for (int i = 0; i < steps; ++i) {
        Camera* c = camera.Get();
        if (!c) co_return;
        if (up ? c->fieldOfView >= dest : c->fieldOfView <= dest) break;
        // The last step stops at the destination rather than overshooting and jumping back.
        c->fieldOfView = up ? std::min(c->fieldOfView + step, dest) : std::max(c->fieldOfView - step, dest);
        co_await Wait(interval);
    }
    // Lands exactly on the destination even if no step was taken, so a zero step becomes a jump.
    if (Camera* c = camera.Get()) c->fieldOfView = dest;
}

void CameraMovement::StopZooms() {
    // A round zoom cut short must not leave the round start held for ever.
    if (holdingInput_ && scene().sequences().IsRunning(roundZoom_)) Globals.isHold = false;
    holdingInput_ = false;
    // The reward zoom is not in this list: it drives Reward2cam, so it carries on when an island
    // is entered.
    for (SequenceHandle* h :
         {&homeZoom_, &relativeZoom_, &absoluteZoom_, &bonusZoom_, &winZoom_, &roundZoom_}) {
        StopSequence(*h);
        *h = {};
    }
}

bool CameraMovement::relativeZoomRunning() const {
    return scene().sequences().IsRunning(relativeZoom_);
}

bool CameraMovement::isZooming() const {
    const SequenceRunner& runner = scene().sequences();
    for (SequenceHandle h : {homeZoom_, relativeZoom_, absoluteZoom_, bonusZoom_, winZoom_, roundZoom_})
        if (runner.IsRunning(h)) return true;
    return false;
}

void CameraMovement::CameraZoomInOutBasedOnRequirementAdditional(float delta) {
    Camera* c = cam.Get();
    if (!c) return;
    // The new goal counts from the field of view reached so far, not from the stopped zoom's goal.
    // A +5 from 60 that is interrupted at 62 by another +5 ends at 67, not 70.
    StopSequence(relativeZoom_);
    StopSequence(bonusZoom_);
    relativeZoom_ =
        StartSequence(StepFieldOfView(cam, c->fieldOfView + delta, 0.1f * Zoomspeed, Zoomframespeed, false));
}

void CameraMovement::ZoomOutCoroutine() {
    CameraZoomInOutBasedOnRequirementAdditional(5);
}

void CameraMovement::StartCameraZoomInOutBasedOnRequirement(float fv) {
    StopSequence(bonusZoom_);
    // A second absolute zoom replaces the first: both aim at a fixed value.
    StopSequence(absoluteZoom_);
    absoluteZoom_ = StartSequence(StepFieldOfView(cam, fv, 0.1f * Zoomspeed, Zoomframespeed, false));
}

void CameraMovement::CameraZoomOut(float fv) {
    StopSequence(winZoom_);
    winZoom_ = StartSequence(StepFieldOfView(cam, fv, 0.1f * Zoomspeed, Zoomframespeed, true));
}

Sequence CameraMovement::AnimationCameraSequence() {
    currentFV = finalviewdistance;
    // The zoom runs under absoluteZoom_ and not inside this sequence, so a later absolute zoom can
    // still replace it.
    StartCameraZoomInOutBasedOnRequirement(currentFV);
    co_await NextFrame();
}

void CameraMovement::StartAnimationCamera() {
    StartSequence(AnimationCameraSequence());
}
void CameraMovement::AnimationCamera() {
    StartSequence(AnimationCameraSequence());
}

Sequence CameraMovement::AnimationCameraRoundSequence() {
    // Input is held until the awaited zoom has finished. holdingInput_ records that this component
    // set the global flag, so a cut-short zoom can release it.
    Globals.isHold = true;
    holdingInput_ = true;
    StopSequence(bonusZoom_);
    StopSequence(absoluteZoom_);
    co_await StepFieldOfView(cam, finalviewdistance, 0.1f * Zoomspeed, Zoomframespeed, false);
    currentFV = finalviewdistance;
    Globals.isHold = false;
    holdingInput_ = false;
}

void CameraMovement::AnimationCameraRound() {
    // Stopping the sequence skips its closing lines, so the hold is released here; the new
    // sequence takes it again.
    if (holdingInput_) Globals.isHold = false;
    StopSequence(roundZoom_);
    roundZoom_ = StartSequence(AnimationCameraRoundSequence());
}

Sequence CameraMovement::AnimationCameraRoundAftreSequence(float delay) {
    // Other zooms may go on during the delay and are stopped only once it is over. This variant
    // does not hold input.
    co_await Wait(delay);
    StopSequence(bonusZoom_);
    StopSequence(absoluteZoom_);
    co_await StepFieldOfView(cam, finalviewdistance, 0.1f * Zoomspeed, Zoomframespeed, false);
    currentFV = finalviewdistance;
}

void CameraMovement::AnimationCameraRoundAftre(float delay) {
    if (holdingInput_) Globals.isHold = false;
    holdingInput_ = false;
    StopSequence(roundZoom_);
    roundZoom_ = StartSequence(AnimationCameraRoundAftreSequence(delay));
}

Sequence CameraMovement::LevelWinCameraSequence() {
    co_await Wait(delayCameraWin);
    // Together with the Over status, this flag lets Update ease the rig to rest and LateUpdate run
    // WinTracking, so neither starts before the delay has passed.
    Globals.isFinalWin = true;
    if (Camera* c = cam.Get()) CameraZoomOut(c->fieldOfView - GameWinZoomIn);
    StartTrack = true;
    StartTrackLookat = false;
    // Puts the player's boss in the slot the win turn frames. Without one, the current T2 stays.
    if (GameObject* king = scene().FindWithTag("Player2Boss")) T2 = king;
}

void CameraMovement::LevelWinCamera() {
    StartSequence(LevelWinCameraSequence());
}

void CameraMovement::IERewardCameraZoomInOutBasedOnRequirementAdditional(float delta, float zoomSpeed) {
    Camera* c = Reward2cam.Get();
    if (!c) return;
    StopSequence(rewardZoom_);
    rewardZoom_ = StartSequence(
        StepFieldOfView(Reward2cam, c->fieldOfView + delta, 0.1f * zoomSpeed, Zoomframespeed, false));
}

void CameraMovement::BonusLevelCameraSetUp() {
    transform().SetPosition(BonusLevelCameraPosition);
    transform().SetRotation(EulerDegrees(BonusLevelCameraRotation));
    if (Camera* c = cam.Get()) c->fieldOfView = cameraFOV;
    // Switches off the pose blend and both automatic turns, which would otherwise pull the camera
    // out of this fixed pose.
    StartTrack = false;
}

Sequence CameraMovement::BonusZoomSequence(float dest, float delay) {
    if (delay > 0) co_await Wait(delay);
    co_await StepFieldOfView(cam, dest, 0.1f * Zoomspeed, Zoomframespeed, false);
}

void CameraMovement::CameraZoomBasedOnRequirementBonusLevel(float delta, float delay) {
    Camera* c = cam.Get();
    if (!c) return;
    StopSequence(bonusZoom_);
    // The goal is fixed at the time of the call, before the delay. Called at 60 with -5 it ends at
    // 55, whatever other zooms do meanwhile.
    bonusZoom_ = StartSequence(BonusZoomSequence(c->fieldOfView + delta, delay));
}

void CameraMovement::CameraZoomOutBonusLevelOn() {
    GameManager* gm = GameManager::instance;
    Camera* c = cam.Get();
    if (!c || !gm || gm->CurrentGamestatus != GameStatus::Playing) return;
    StopSequence(bonusZoom_);
    // With the default values, 5 degrees at 0.3 per step takes 17 steps of 0.03 seconds, about
    // half a second.
    bonusZoom_ = StartSequence(StepFieldOfView(cam, c->fieldOfView + ZoomOutBonusLevel, 0.1f * ZoomspeedBouns,
                                               ZoomframespeedBouns, false));
}

}  // namespace pf
