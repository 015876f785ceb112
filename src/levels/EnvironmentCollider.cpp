/*
 * Takes pieces out of play when they cross the arena's edge or are hit by the power shot, the
 * sword or a destroyer. Each entry point drops pieces no longer in play, pays the kill coins and
 * passes on to TakeOut, which updates the lists, reports the loss, tells the game manager about a
 * fallen king and starts the sequence that hides the piece. The leftPlay and killCoinsPaid flags
 * on the piece keep repeated triggers from counting twice.
 */
#include "levels/EnvironmentCollider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "match/MatchEvents.h"
#include "match/MatchHooks.h"
#include "pieces/OpponentAI.h"
#include "pieces/PieceQueries.h"
#include "pieces/PlayerController.h"

namespace pf {

// The latest instance to wake or be enabled takes the slot over, even from one already there.
void EnvironmentCollider::Awake() { Instance = this; }
void EnvironmentCollider::OnEnable() { Instance = this; }

void EnvironmentCollider::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// The trigger volume is the space of play, so leaving it means going over the edge. The piece is
// looked up from the collider.
void EnvironmentCollider::OnTriggerExit(Collider& c) {
    GoldyTriggerEvent(&OwnerOf(c));
}

namespace {
// A piece that is hidden, gone, or has left play already is no news, whatever its
// body does: it grows back across the edge, is moved in and out, or is destroyed.
bool InPlay(GameObject* piece) {
    if (!piece || !piece->activeInHierarchy()) return false;
    auto* pc = piece->GetComponent<PlayerController>();
    // A piece without a PlayerController has no flag to read and counts as in play.
    return !pc || !pc->leftPlay;
}

// A computer piece leaving play pays the round its kill coins once, in any game state.
void CreditKillCoins(GameObject& piece) {
    if (!piece.CompareTag("Player1") && !piece.CompareTag("Player1Boss")) return;
    auto* pc = piece.GetComponent<PlayerController>();
    if (pc && pc->killCoinsPaid) return;
    // Set before paying, so a piece that triggers again, by the same path or another, adds nothing
    // more to the round's diamonds.
    if (pc) pc->killCoinsPaid = true;
    Globals.CurrentRoundDiamond += MatchHooks::Get().giveMeKillCoin(pc ? pc->CurrentLevel : 0);
}
}  // namespace

void EnvironmentCollider::GoldyTriggerEvent(GameObject* other) {
    if (!InPlay(other)) return;
    GameManager* g = GameManager::instance;
    if (!g) return;
    CreditKillCoins(*other);
    // In this state the piece has been paid for but stays in play. If it leaves again later it is
    // taken out then, and killCoinsPaid stops a second payment.
    if (g->CurrentGamestatus == GameStatus::Start) return;
    TakeOut(other, Path::Edge);
}

// Unlike the edge path, this one does not look at the game status, so a hit takes the piece out in
// GameStatus::Start as well.
void EnvironmentCollider::GoldyTriggerEventPowerShot(GameObject* other) {
    if (!InPlay(other)) return;
    CreditKillCoins(*other);
    TakeOut(other, Path::PowerShot);
}

void EnvironmentCollider::GoldyTriggerEventDestroyer(GameObject* other, bool bySword) {
    if (!InPlay(other)) return;
    CreditKillCoins(*other);
    TakeOut(other, bySword ? Path::Sword : Path::Destroyer);
}

void EnvironmentCollider::TakeOut(GameObject* other, Path path) {
    GameManager* g = GameManager::instance;
    OpponentAI* ai = OpponentAI::Instance;
    const std::string tag = other->tag;
    const bool computerPawn = tag == "Player1", playerPawn = tag == "Player2";
    const bool computerKing = tag == "Player1Boss", playerKing = tag == "Player2Boss";
    // The power shot takes only computer pieces through the pawn and king paths.
    if (path == Path::PowerShot && playerPawn) return;
    if (!computerPawn && !playerPawn && !computerKing && !playerKing) return;

    auto* pc = other->GetComponent<PlayerController>();
    // LeavePlay refuses a piece that has already gone, and this comes before any list, event or
    // win call so that none of them runs twice for one piece.
    if (pc && !pc->LeavePlay()) return;
    Rigidbody* body = other->GetComponent<Rigidbody>();
    // With its constraints lifted the body can tip and tumble freely as it falls.
    if (body) body->constraints = RigidbodyConstraints::None;
    const int side = pc ? pc->aiIndex : 0;
    const bool playerPiece = playerPawn || playerKing;
    // Player pieces are filed under 0; computer pieces under their own side's index.
    g->RemovePlayerFromList(body, playerPiece ? 0 : side);

    if (pc)
        MatchEvents::Emit("out", {{"team", playerPiece ? "player" : "ai"},
                                  {"piece", pc->pieceId},
                                  {"level", pc->CurrentLevel},
                                  {"king", pc->IsKing()},
                                  {"how", path == Path::Edge        ? "edge"
                                          : path == Path::PowerShot ? "powershot"
                                          : path == Path::Sword     ? "sword"
                                                                    : "destroyer"}});

    if (computerPawn || playerPawn) MatchHooks::Get().ForgetTracked(other);
    // The win calls come after the removal from the list and the report, so the king's own "out"
    // event precedes whatever they set off.
    if (computerKing) g->WinTeamcheck(side);
    if (playerKing) g->WinTeam1Direct();
    if (ai) {
        ai->removeplayer(other);
        std::erase(ai->myTeam, Ref<GameObject>(other));
    }
    // Held as a Ref because the edge sequences wait before touching the piece, and it may be
    // destroyed by then. Edge falls keep the piece visible for a while; the other paths hide it
    // without that wait.
    Ref<GameObject> ref = other;
    if (path != Path::Edge)
        StartSequence(StartParticlePowerShoot(ref, pc ? pc->CurrentLevel : 0));
    else if (playerPiece)
        StartSequence(StartParticle2(ref));
    else
        StartSequence(StartParticle1(ref));
}

Sequence EnvironmentCollider::StartParticle1(Ref<GameObject> go) {
    GameManager* g = GameManager::instance;
    co_await Wait(g ? g->playerDestroyAfter : 10.f);
    // Fetched again because the manager may have gone or been replaced during the wait.
    g = GameManager::instance;
    if (!go || !g) co_return;
    Transform& t = go->transform();
    scene().Instantiate(g->AIDestroyEffect, t.position(), t.rotation(), g->CloneParent ? &g->CloneParent->transform() : nullptr);
    // The piece is hidden and kept in DeactivatedObject, not destroyed, so other references to it
    // stay valid.
    go->SetActive(false);
    g->DeactivatedObject.push_back(go);
}

// The same wait as for computer pieces, but with the player's particles.
Sequence EnvironmentCollider::StartParticle2(Ref<GameObject> go) {
    GameManager* g = GameManager::instance;
    co_await Wait(g ? g->playerDestroyAfter : 10.f);
    g = GameManager::instance;
    if (!g) co_return;
    if (go) {
        Transform& t = go->transform();
        scene().Instantiate(g->PlayerDestroyParticles, t.position(), t.rotation(),
                            g->CloneParent ? &g->CloneParent->transform() : nullptr);
        go->SetActive(false);
        g->DeactivatedObject.push_back(go);
    }
}

// The effect, the hiding and the listing all happen before the first wait. The tag, still
// unchanged, picks the effect for the piece's team.
Sequence EnvironmentCollider::StartParticlePowerShoot(Ref<GameObject> go, int /*currentLevel*/) {
    GameManager* g = GameManager::instance;
    if (go && g) {
        Transform& t = go->transform();
        bool computer = go->CompareTag("Player1") || go->CompareTag("Player1Boss");
        scene().Instantiate(computer ? g->AIDestroyEffect : g->PlayerDestroyEffect, t.position(), t.rotation(),
                            g->CloneParent ? &g->CloneParent->transform() : nullptr);
        go->SetActive(false);
        g->DeactivatedObject.push_back(go);
    }
    co_await NextFrame();
}

}  // namespace pf
