/*
 * Carries a match from scratch settings to a running round and steps it frame by frame. Boot makes
 * the scene, Start adds the runner, and both waiting methods advance through Frames, so the scene
 * and runner stay in step.
 */
#include "ViewMatch.h"

#include "engine/core/GameObject.h"
#include "match/GameManager.h"
#include "pieces/PlayerController.h"
#include "support/ScratchGame.h"

namespace pf::viewtest {

bool ViewMatch::Boot(uint64_t seed, std::string& error) {
    Shutdown();
    error = test::OpenScratchGame(seed, root_, content);
    if (!error.empty()) return false;
    // The counter is static and outlives a match, so each boot restarts it at 1.
    PlayerController::nextPieceId = 1;
    scene = std::make_unique<Scene>();
    m = BuildMatchScene(*scene, content);
    return true;
}

void ViewMatch::Start(int layout) {
    RunnerOptions o;
    o.layout = layout;
    o.matches = 1;
    runner = std::make_unique<MatchRunner>(m, o);
    runner->Begin();
}

void ViewMatch::Shutdown() {
    // The runner was built on the scene's objects, so it goes first; m is then cleared so that it
    // keeps nothing from the destroyed scene.
    runner.reset();
    scene.reset();
    m = {};
    test::CloseScratchPrefs(root_);
}

void ViewMatch::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        scene->Frame(kFrame);
        // Between Boot and Start there is no runner, and the scene can still be stepped alone.
        if (runner) runner->AfterFrame();
    }
}

bool ViewMatch::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Frames(1);
    }
    // Checks once more, so a condition met by the last allowed frame counts; with maxFrames 0 it
    // is tested without stepping.
    return done();
}

bool ViewMatch::RunUntilPlayerCanShoot(int maxFrames) {
    return RunUntil(
        [this] {
            const GameManager* g = m.gm;
            if (!g || g->CurrentGamestatus != GameStatus::Playing || g->currentPlayerTurn != 1 || !g->steady)
                return false;
            for (PlayerController* p : g->PlayerPieces())
                if (p->turnMarkerShown()) return true;
            return false;
        },
        maxFrames);
}

std::vector<PlayerController*> ViewMatch::PlayerPieces() const {
    // Needs a successful Boot first: gm is used here without a null check.
    return m.gm->PlayerPieces();
}

std::vector<PlayerController*> ViewMatch::ComputerPieces() const {
    std::vector<PlayerController*> out;
    for (PlayerController* p : m.gm->AllPieces())
        if (p->isAI) out.push_back(p);
    return out;
}

}  // namespace pf::viewtest
