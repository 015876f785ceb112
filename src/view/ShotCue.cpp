/*
 * Turns a chosen moment into a single true result, a set number of frames after the moment is
 * first seen. AfterFrame polls Holds, which reads the live match state, until it passes once; from
 * then on it only counts frames and does not check the state again. After firing, a cue stays
 * false, so another capture needs a new ShotCue.
 */
#include "view/ShotCue.h"

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/physics/Rigidbody.h"
#include "match/GameManager.h"
#include "pieces/PlayerController.h"
#include "view/SplashOnWater.h"

namespace pf {

namespace {

// Well inside the picture, so the splash around it shows too.
bool InView(Vec3 world) {
    const Camera* cam = Camera::main();
    if (!cam) return false;
    const Vec3 s = cam->WorldToScreenPoint(world);
    // A point behind the camera can still project inside the picture, hence the test on z. On a
    // screen 1000 pixels wide, x must lie between 150 and 850.
    return s.z > 0 && s.x > 0.15f * float(Screen::width) && s.x < 0.85f * float(Screen::width) &&
           s.y > 0.12f * float(Screen::height) && s.y < 0.8f * float(Screen::height);
}

}  // namespace

std::optional<ShotMoment> ShotCue::Parse(const std::string& name) {
    if (name == "start") return ShotMoment::Start;
    if (name == "player-aim") return ShotMoment::PlayerAim;
    if (name == "computer-aim") return ShotMoment::ComputerAim;
    if (name == "moving") return ShotMoment::Moving;
    if (name == "falling") return ShotMoment::Falling;
    if (name == "won") return ShotMoment::Won;
    if (name == "lost") return ShotMoment::Lost;
    return std::nullopt;
}

bool ShotCue::Holds() const {
    const GameManager* g = GameManager::instance;
    if (!g) return false;
    switch (moment_) {
        case ShotMoment::Start:
            return g->CurrentGamestatus == GameStatus::Playing && g->currentPlayerTurn == 1 && g->steady;
        case ShotMoment::PlayerAim:
        case ShotMoment::ComputerAim: {
            const bool ai = moment_ == ShotMoment::ComputerAim;
            // An aim line of length 1 or less is passed over, so a barely started drag does not
            // count.
            for (PlayerController* p : g->AllPieces())
                if (p->isAI == ai && p->aimVisible && glm::length(Flat(p->aimEnd - p->aimStart)) > 1.f)
                    return true;
            return false;
        }
        case ShotMoment::Moving:
            // One piece faster than 4 units per second is enough; slow settling is not a shot.
            for (PlayerController* p : g->AllPieces())
                if (Rigidbody* body = p->rb(); body && glm::length(body->velocity()) > 4.f) return true;
            return false;
        case ShotMoment::Falling: {
            float water = 0;
            if (!SplashOnWater::WaterHeight(water)) return false;
            // Pieces leave the team lists as they leave the island, so look them up by tag.
            // A pawn: a king in the water ends the round at once.
            for (const char* tag : {"Player1", "Player2"})
                for (GameObject* o : g->scene().FindGameObjectsWithTag(tag)) {
                    const Vec3 p = o->transform().position();
                    // With water at -1 the piece must be between -1.6 and -0.88, from just above
                    // the surface to a little under it.
                    if (p.y < water + 0.12f && p.y > water - 0.6f && InView(p)) return true;
                }
            return false;
        }
        case ShotMoment::Won:
            return g->CurrentGamestatus == GameStatus::Over && g->isWin;
        case ShotMoment::Lost:
            return g->CurrentGamestatus == GameStatus::Over && !g->isWin;
    }
    return false;
}

int ShotCue::HoldFrames() const {
    switch (moment_) {
        case ShotMoment::Start:
            return 30;
        case ShotMoment::PlayerAim:
            return 15;
        case ShotMoment::ComputerAim:
            return 12;
        case ShotMoment::Moving:
            return 8;
        case ShotMoment::Falling:
            return 10;
        case ShotMoment::Won:
            return 75;
        case ShotMoment::Lost:
            return 60;
    }
    return 0;
}

bool ShotCue::AfterFrame() {
    if (fired_) return false;
    // -1 means the moment has not been seen yet. The frame that first holds counts as 1, so
    // Moving, with 8 frames, fires seven frames after it.
    if (heldFor_ < 0) {
        if (!Holds()) return false;
        heldFor_ = 0;
    }
    if (++heldFor_ < HoldFrames()) return false;
    fired_ = true;
    return true;
}

}  // namespace pf
