/*
 * Plays a finger that drags the first pawn towards another cell and stays down. Each call before
 * the press checks that the board is ready; later calls only move the pointer between the two
 * stored screen points.
 */
#include "view/HomeHoldDrag.h"

#include "economy/DataHandler.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/input/PointerInput.h"
#include "home/GridManager.h"

namespace pf {

void HomeHoldDrag::BeforeFrame(PointerInput& input, GridManager& grid, const Camera& camera) {
    if (step_ > frames_) return;
    if (step_ >= 0) {
        ++step_;
        // The factor keeps the pointer short of the target's centre: step 7 of 14 is 0.425 of the
        // way.
        input.MoveTo(glm::mix(from_, to_, 0.85f * float(step_) / float(frames_)));
        return;
    }
    const DataHandler* data = DataHandler::Instance;
    if (!data || data->PawnGrids.empty() || grid.PlayerObject.size() <= data->PawnGrids.size()) return;
    const GameObject* pawn = grid.PlayerObject[0].Get();
    if (!pawn) return;
    // The first other cell it may go to: an equal pawn's, else a free one.
    const int own = data->CellOf(data->PawnGrids[0].ObjectPosition);
    int target = -1;
    for (int c = 0; c < int(grid.GridObject.size()) && target < 0; ++c) {
        const int holder = data->PawnOnCell(c);
        // The pawn's own cell is left out, since its skill equals itself. A negative holder means
        // an empty cell.
        if (c != own && holder >= 0 &&
            data->PawnGrids[size_t(holder)].CurrentSkill == data->PawnGrids[0].CurrentSkill)
            target = c;
    }
    if (target < 0) target = grid.FreeCell();
    if (target < 0 || !grid.GridObject[size_t(target)]) return;
    const Vec3 a = camera.WorldToScreenPoint(pawn->transform().position());
    const Vec3 b = camera.WorldToScreenPoint(grid.GridObject[size_t(target)]->transform().position());
    from_ = {a.x, a.y};
    to_ = {b.x, b.y};
    input.Press(from_);
    step_ = 0;
}

}  // namespace pf
