/*
 * Plays rounds back to back without waiting for a player's choice. Begin opens the first one, and
 * it closes either through one of the offers, which reach RoundEnded, or through the time limit in
 * AfterFrame. Both paths meet in FinishRound, which counts the round and opens the next until
 * done() holds. roundOpen_ keeps a round from being scored twice.
 */
#include "app/MatchRunner.h"

#include <cmath>

#include "economy/SaveKeys.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "levels/ArenaTables.h"
#include "levels/LevelTables.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "pieces/OpponentAI.h"
#include "pieces/PlayerController.h"
#include "ui/CameraHooks.h"
#include "engine/physics/Rigidbody.h"

namespace pf {

// The hooks point at this object until the destructor clears them, and the scene is held by
// reference, so it must outlive the runner.
MatchRunner::MatchRunner(MatchScene& scene, RunnerOptions options) : m_(scene), options_(options) {
    MatchHooks::Install(this);
    LevelOffers::Install(this);
    arenaCenter = LevelTables::Get().level1Center;
}

MatchRunner::~MatchRunner() {
    MatchHooks::Install(nullptr);
    LevelOffers::Install(nullptr);
}

void MatchRunner::Begin() { StartRound(); }

void MatchRunner::StartRound() {
    const int layouts = int(ArenaTables::Get().LevelPrefab.size());
    // With three layouts and no fixed one, rounds 0 to 3 get layouts 0, 1, 2 and 0. An empty table
    // gives 0 and avoids a division by zero.
    const int layout = options_.layout >= 0 ? options_.layout : (layouts > 0 ? rounds % layouts : 0);
    save::LastSelectedSpawnPosition.Set(layout);
    save::LastSelectedMapItem.Set(0);
    save::LastSelectedMapSize.Set(options_.mapSize);
    m_.ai->forcedRank = options_.rank;
    m_.gm->StartDirectRound(options_.mapSize);
    roundStart_ = Time::time;
    roundOpen_ = true;
}

void MatchRunner::ApplyCameraRow(const Levelcamera& row) {
    CameraHooks::ApplyCameraRow(*m_.scene, m_.camera, row, arenaCenter);
}

void MatchRunner::OfferNextRound() { RoundEnded(true); }
void MatchRunner::OfferContinue() { RoundEnded(true); }
void MatchRunner::OfferQuit() { RoundEnded(false); }

void MatchRunner::RoundEnded(bool won) {
    ++roundChanges;
    // After the last round nothing is open, so a late offer raises roundChanges but no score.
    if (!roundOpen_) return;
    if (won)
        ++playerWins;
    else
        ++computerWins;
    FinishRound(true);
}

// The next round starts inside this call, so an offer returns with that round already running.
void MatchRunner::FinishRound(bool decided) {
    roundOpen_ = false;
    if (!decided) ++undecided;
    ++rounds;
    if (!done()) StartRound();
}

void MatchRunner::AfterFrame() {
    if (roundOpen_ && Time::time - roundStart_ > options_.roundTimeout) {
        // rounds counts finished rounds, hence the + 1 for the current one.
        Log::Warning(Str("round ", rounds + 1, " undecided after ", options_.roundTimeout, " game seconds"));
        // Say what held it up: status, turn, and every piece still in play.
        const GameManager& gm = *m_.gm;
        Log::Warning(Str("  status ", int(gm.CurrentGamestatus), " turn ", gm.currentPlayerTurn, " steady ", gm.steady,
                         " switched ", gm.isSwitched));
        for (PlayerController* p : gm.AllPieces()) {
            const Vec3 pos = p->transform().position();
            Log::Warning(Str("  piece ", p->pieceId, " ai ", p->isAI, " level ", p->CurrentLevel, " at (", pos.x, ", ",
                             pos.y, ", ", pos.z, ") speed ", glm::length(p->rb()->velocity()), " active ",
                             p->gameObject().activeInHierarchy(), " enabled ", p->enabled()));
        }
        FinishRound(false);
    }
}

}  // namespace pf
