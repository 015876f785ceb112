/*
 * Waits for the moment a player turn becomes playable and then writes one line of JSON. Each call
 * works out readiness afresh from the game manager, the camera and the pieces whose turn marker
 * shows, and compares it with the result kept from the call before. Only a change from not ready
 * to ready fills the line.
 */
#include "view/PieceScreenReport.h"

#include <SDL.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/render/Window.h"
#include "match/GameManager.h"
#include "pieces/PlayerController.h"

namespace pf {

bool PieceScreenReport::AfterFrame(const Window& window, std::string& line) {
    const GameManager* g = GameManager::instance;
    Camera* cam = Camera::main();
    bool ready =
        g && cam && g->CurrentGamestatus == GameStatus::Playing && g->currentPlayerTurn == 1 && g->steady;
    std::vector<PlayerController*> pieces;
    if (ready)
        for (PlayerController* p : g->PlayerPieces())
            if (p->turnMarkerShown()) pieces.push_back(p);
    // With no marker showing yet the turn does not count as begun, so the report waits instead of
    // going out with an empty list.
    ready = ready && !pieces.empty();
    const bool begun = ready && !wasReady_;
    // Stored before the early return, so that the end of a turn is recorded too and the next one
    // can report.
    wasReady_ = ready;
    if (!begun) return false;

    // Play-area pixels (bottom-left origin) to window units (top-left origin).
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(window.sdlWindow(), &windowW, &windowH);
    // On a high-density display, 400 window units over 800 drawable pixels give 0.5. A zero
    // drawable width falls back to 1 rather than dividing by it.
    const float toUnits = window.drawableWidth() > 0 ? float(windowW) / float(window.drawableWidth()) : 1.f;
    const PixelRect area = window.playArea();
    nlohmann::json list = nlohmann::json::array();
    for (PlayerController* p : pieces) {
        const Vec3 s = cam->WorldToScreenPoint(p->transform().position());
        const float px = float(area.x) + s.x;
        // Flips y: in a drawable 800 high, an area at 100 and a point 200 up in it give 800 - 300
        // = 500 from the top.
        const float py = float(window.drawableHeight()) - (float(area.y) + s.y);
        list.push_back({{"id", p->pieceId},
                        {"level", p->CurrentLevel},
                        {"king", p->IsKing()},
                        {"x", std::lround(px * toUnits)},
                        {"y", std::lround(py * toUnits)}});
    }
    line = nlohmann::json{{"pieces", list}}.dump();
    return true;
}

}  // namespace pf
