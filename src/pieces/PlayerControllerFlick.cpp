// The flick: press, drag and release of the player's pieces, the launch, the aim
// line of the computer's shooter, and the rest-watch sequences after a launch.

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/PointerEventData.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "match/MatchEvents.h"
#include "match/MatchHooks.h"
#include "match/PowerShootBreak.h"
#include "pieces/OpponentAI.h"
#include "pieces/PieceLayers.h"
#include "pieces/PieceQueries.h"
#include "pieces/PlayerController.h"

namespace pf {

Vec3 PlayerController::MapPointer(Vec2 screen) const {
    Camera* cam = Camera::main();
    if (!cam) return Vec3(0.f);
    Vec3 v;
    if (gm() && gm()->isOrthographicView) {
        v = cam->ScreenToWorldPoint({screen.x, screen.y, 0.f});
    } else {
        v = cam->ScreenToWorldPoint({screen.x, screen.y, cam->farClipPlane}) -
            cam->ScreenToWorldPoint({screen.x, screen.y, cam->nearClipPlane});
    }
    v.y = 0;
    return v;
}

void PlayerController::TurnToFace(Vec3 point) {
    const Vec3 towards = Flat(point - transform().position());
    if (glm::length(towards) < 1e-6f) return;
    // The heading in the piece's own frame: a turn about its own axis leaves its lean as
    // it was, so the cylinder's contacts stay where they are.
    const Quat now = transform().rotation();
    const Vec3 local = glm::inverse(now) * towards;
    if (local.x * local.x + local.z * local.z < 1e-12f) return;
    transform().SetRotation(glm::normalize(now * glm::angleAxis(std::atan2(local.x, local.z), kUp)));
}

bool PlayerController::AcceptsInput() const {
    GameManager* g = gm();
    // One shot per turn: once the player has launched, the pieces rest for the switch
    // delay with the turn still theirs, and a second pull then would shoot again.
    return g && enabled() && g->steady && !isAI && g->CurrentGamestatus == GameStatus::Playing &&
           !Globals.isplayerturnover;
}

bool PlayerController::HoldsRestingTouch() const {
    GameManager* g = gm();
    if (!g || !enabled() || isAI || g->CurrentGamestatus != GameStatus::Playing || Globals.isplayerturnover)
        return false;
    if (!g->isplayertouchDown || g->SelectedPlayerController.Get() != this) return false;
    // Turning to the aim moves the body, and for a step or two it settles on its contacts
    // again; that is this piece's own doing, not the arena moving.
    const float limit = g->RestSpeed();
    const Rigidbody* mine = rb();
    for (auto& side : g->PlayerTeam1)
        for (auto& body : side.AiTeam)
            if (body && body.Get() != mine && glm::length(body->velocity()) > limit) return false;
    for (auto& body : g->PlayerTeam2)
        if (body && body.Get() != mine && glm::length(body->velocity()) > limit) return false;
    return true;
}

void PlayerController::GetStartPos(Vec2 screen) {
    StartPosition = MapPointer(screen);
    aimStart = aimEnd = transform().position();
    if (GameManager* g = gm()) g->isMouseDown = true;
}

void PlayerController::OnPointerDown(const PointerEventData& e) {
    if (!AcceptsInput() || !turnMarkerShown()) return;
    GameManager* g = gm();
    if (!PlayerSkinObjectStreatching) PlayerSkinObjectStreatching = Slot(kSkinHolderSlot);
    IsSelected = true;
    GetStartPos(e.position);
    g->SelectedPlayerController = this;
    g->isplayertouchDown = true;
    g->DeactivatedObject.clear();
    MatchHooks::Get().SavePlayersData();
    pullStep = 0;
    MatchEvents::Emit("pull", {{"piece", pieceId}, {"amount", 0}});
    if (Globals.isSwordPower) {
        swordActivate = true;
        isSwordPowerdhot = true;
    }
    MatchHooks::Get().TurnOffPowers(1);
}

void PlayerController::OnPointerDrag(const PointerEventData& e) {
    if (!AcceptsInput() && !HoldsRestingTouch()) return;
    GameManager* g = gm();
    if (!PlayerSkinObjectStreatching) PlayerSkinObjectStreatching = Slot(kSkinHolderSlot);
    if (StartPosition == Vec3(0.f)) GetStartPos(e.position);
    if (!g->SelectedPlayerController) g->SelectedPlayerController = this;
    EndPosition = MapPointer(e.position);
    g->isMouseDown = true;

    Direction = StartPosition - EndPosition;
    const float L = glm::length(Direction);
    const float Lt = std::min(L, g->MaxTrajectorymagnitude);
    const Vec3 here = transform().position();
    const Vec3 dir = Unit(Direction);
    Vec3 aim = here + dir * (Lt + AimMAXMagnitude) * g->TrajectoryMultiplayer;
    aim.y = here.y;

    // Face the aim first: the stretch bodies are children, and turning the piece after
    // placing them would swing them round with it.
    TurnToFace(aim);

    // Only the visuals are pulled back; the body stays put.
    const Vec3 pulled = here - dir * std::min(Lt, g->maxStreachingMagnitude);
    if (PlayerSkinObjectStreatching) PlayerSkinObjectStreatching->transform().SetPosition(pulled);
    if (PlayerCloakSkinObjectStreatching) PlayerCloakSkinObjectStreatching->transform().SetPosition(pulled);

    aimStart = here;
    aimEnd = L > g->MinimumForceMagnitude ? aim : here;
    aimVisible = true;

    // The tension, as the launch will take it, in tenths: one event per tenth crossed.
    const float tension =
        g->MaxForceMagnitude > 0 ? std::min(L, g->MaxForceMagnitude) / g->MaxForceMagnitude : 0.f;
    const int step = std::clamp(int(tension * 10.f), 0, 10);
    if (pullStep >= 0 && step != pullStep) {
        pullStep = step;
        MatchEvents::Emit("pull", {{"piece", pieceId}, {"amount", step / 10.0}});
    }
}

void PlayerController::OnPointerUp(const PointerEventData&) {
    aimVisible = false;
    const bool pulled = pullStep >= 0;
    pullStep = -1;
    GameManager* g = gm();
    auto letGo = [&] {
        if (g) g->isplayertouchDown = false;
        if (PlayerSkinObjectStreatching)
            PlayerSkinObjectStreatching->transform().SetPosition(transform().position());
        if (PlayerCloakSkinObjectStreatching)
            PlayerCloakSkinObjectStreatching->transform().SetPosition(transform().position());
    };
    if (!AcceptsInput() && !HoldsRestingTouch()) {
        // A release while the arena still moves shoots nothing, but the finger is up: the
        // touch ends, or only this piece would keep its marker and the turn could hang on
        // a piece the finger cannot reach.
        if (g && g->isplayertouchDown && g->SelectedPlayerController == this) {
            letGo();
            g->isMouseDown = false;
            StartPosition = Vec3(0.f);
        }
        if (pulled) MatchEvents::Emit("pullend", {{"piece", pieceId}, {"launched", false}});
        return;
    }
    impactsDuringTurn = 0;
    letGo();

    Direction = StartPosition - EndPosition;
    const float L = glm::length(Direction);
    if (pulled)
        MatchEvents::Emit("pullend", {{"piece", pieceId}, {"launched", L > g->MinimumForceMagnitude}});
    if (L > g->MinimumForceMagnitude) {
        Launch(L);
    } else {
        MatchHooks::Get().TurnOnPowers(1);
        swordActivate = false;
    }
    ShowShooterHighlight(false);
    g->isMouseDown = false;
    g->lastFire = 99;
    StartPosition = Vec3(0.f);
    g->lastShootPlayerController = this;
}

void PlayerController::Launch(float L) {
    GameManager* g = gm();
    MatchHooks::Get().StartRecord();
    float a = std::min(L, g->MaxForceMagnitude);
    if (IsCritical) {
        IsCriticaltext = true;
        a += g->CriticalAdditionalPower;
    } else {
        IsCriticaltext = false;
    }
    g->PlayerSide = this;
    g->SetPlayersDragAmountWhileFire();
    const int column = gameObject().CompareTag("Player2Boss") ? 5 : CurrentLevel;
    const float D = g->giveMeDragForce(Globals.CurrentLevel, column);
    const float S = SpeedMultiplier();
    Rigidbody* body = rb();
    const Vec3 force = Unit(Direction) * a * D * body->mass * S;
    body->AddForce(force, ForceMode::Force);
    MatchEvents::Emit("launch", {{"team", "player"},
                                 {"piece", pieceId},
                                 {"level", CurrentLevel},
                                 {"king", IsKing()},
                                 {"force", {force.x, force.y, force.z}}});
    if (OpponentAI::Instance) OpponentAI::Instance->lastShootIndex = 99;
    if (isPowerdhot) StartSequence(needsTobackOrignalturnOn());
    if (isSwordPowerdhot) g->SwordShotLaunched(this);
    Globals.isplayerturnover = true;
    g->isSwitched = false;
    g->ZoomOurForSwitchTurn();
}

bool PlayerController::IsResting() const {
    GameManager* g = gm();
    const Rigidbody* body = rb();
    return !g || !body || glm::length(body->velocity()) <= g->RestSpeed();
}

Sequence PlayerController::needsTobackOrignalturnOn() {
    co_await Wait(0.4f);
    while (!IsResting()) co_await Wait(Time::deltaTime * 2);
    co_await Wait(PowerShootBreak::Instance ? PowerShootBreak::Instance->AiTurnBackToorignalDelay : 0.5f);
    if (GameManager* g = gm()) g->PowerShootDeActivated();
}

Sequence PlayerController::ShowAIAimAnimation(Vec3 endpos, Vec3 cross) {
    OpponentAI* ai = OpponentAI::Instance;
    GameManager* g = gm();
    if (!ai || !g) co_return;
    const int n = std::max(1, Random::Range(ai->AimloopsMin, ai->AimloopsMax));
    const Vec3 step = cross / float(n);
    const float k = g->TrajectoryMultiplayer / float(n);
    aimStart = transform().position();
    aimVisible = true;
    if (GameObject* skin = Slot(kSkinHolderSlot)) skin->transform().SetRotation(EulerDegrees({0, 180, 0}));
    for (int i = 1; i <= n; ++i) {
        const Vec3 here = transform().position();
        Vec3 P = here + (endpos + step * float(n - i)) * (k * float(i));
        P.y = here.y;
        aimStart = here;
        aimEnd = P;
        TurnToFace(P);
        co_await Wait(Time::deltaTime * ai->holdtimeAimAISpeed);
    }
}

void PlayerController::TurnOffAIAim() {
    aimVisible = false;
}

void PlayerController::SetIgnoreLayer() {
    IsSelected = false;
    IsCriticaltext = false;
    gameObject().layer = kIgnoreRaycastLayer;
    GameManager* g = gm();
    if (!g) return;
    if (isAI) {
        int rank = OpponentAI::Instance ? OpponentAI::Instance->CurrentAIRankingLevel : 0;
        rb()->drag = g->giveMeAIDragAmount(rank, CurrentLevel);
    } else {
        rb()->drag = g->giveMeDragAmount(Globals.CurrentLevel, CurrentLevel);
    }
}

}  // namespace pf
