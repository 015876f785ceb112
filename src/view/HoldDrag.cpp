/*
 * Plays a finger that pulls one piece back and stays down. BeforeFrame waits until the match
 * accepts a shot, picks the piece and presses, then moves the pointer a step per call until the
 * step count passes the frame count.
 */
#include "view/HoldDrag.h"

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/input/PointerInput.h"
#include "match/GameManager.h"
#include "pieces/PlayerController.h"

namespace pf {

void HoldDrag::BeforeFrame(PointerInput& input) {
    if (step_ > frames_) return;
    if (step_ >= 0) {
        ++step_;
        input.MoveTo(glm::mix(from_, to_, float(step_) / float(frames_)));
        return;
    }
    GameManager* g = GameManager::instance;
    Camera* cam = Camera::main();
    if (!g || !cam || g->CurrentGamestatus != GameStatus::Playing || g->currentPlayerTurn != 1 ||
        !g->steady || !g->isSwitched)
        return;
    // Compares each marked piece of the player with each computer piece and keeps the closest
    // pair, measured flat. With no pair the search repeats next frame.
    PlayerController* best = nullptr;
    Vec3 target{0.f};
    float bestDistance = 1e30f;
    for (PlayerController* p : g->PlayerPieces()) {
        if (!p->turnMarkerShown()) continue;
        for (PlayerController* q : g->AllPieces()) {
            if (!q->isAI) continue;
            const float d = glm::distance(Flat(p->transform().position()), Flat(q->transform().position()));
            if (d < bestDistance) {
                bestDistance = d;
                best = p;
                target = q->transform().position();
            }
        }
    }
    if (!best) return;
    const Vec3 at = best->transform().position();
    Vec3 away = Flat(at - target);
    // Two pieces at the same spot give no direction to normalize, so a fixed one stands in.
    away = glm::length(away) > 1e-4f ? glm::normalize(away) : Vec3(0, 0, -1);
    const Vec3 s0 = cam->WorldToScreenPoint(at);
    const Vec3 s1 = cam->WorldToScreenPoint(at + away * pull_);
    from_ = {s0.x, s0.y};
    to_ = {s1.x, s1.y};
    input.Press(from_);
    step_ = 0;
}

}  // namespace pf
