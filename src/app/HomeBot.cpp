/*
 * Plays the home board by queueing drags on the pointer input, one action at a time. BeforeFrame
 * waits until input and dragging are over and a few quiet frames have passed, then tries Wander,
 * Merge and Buy in turn. Each returns true when it has taken the turn, which ends the frame's
 * work. Once none of them does, done_ is set and later calls return at once.
 */
#include "app/HomeBot.h"

#include <algorithm>

#include "economy/DataHandler.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "home/GridManager.h"
#include "ui/UIManager.h"

namespace pf {

namespace {
constexpr int kDragFrames = 10;
constexpr int kSettleFrames = 6;
}  // namespace

void HomeBot::BeforeFrame() {
    if (done_) return;
    // A busy frame sets the count back to 6; six quiet frames then run it down, and the seventh
    // may act.
    if (h_.input->isPressed() || h_.input->hasPendingEvents() || h_.grid->isMouseDragging) {
        settle_ = kSettleFrames;
        return;
    }
    if (settle_ > 0) {
        --settle_;
        return;
    }
    // Once a visit, at a moment of its choosing, a move: the board is not always in buying order.
    if (!wandered_ && Random::Range(0, 3) == 0 && Wander()) return;
    if (Merge() || Buy()) {
        ++actions_;
        return;
    }
    done_ = true;
}

Vec2 HomeBot::ScreenOf(Vec3 world) const {
    const Vec3 s = h_.camera->WorldToScreenPoint(world);
    return {s.x, s.y};
}

void HomeBot::DragCell(Vec3 from, Vec3 to) {
    h_.input->Drag(ScreenOf(from), ScreenOf(to), kDragFrames);
}

void HomeBot::Tap(GameObject& button) {
    auto rect = ui::UiSystem::Of(*h_.scene).ScreenRectOf(button);
    if (!rect) return;
    // A tap is a drag that starts and ends on the button's centre.
    h_.input->Drag(rect->center(), rect->center(), 1);
}

bool HomeBot::Merge() {
    const GridManager& g = *h_.grid;
    const DataHandler& d = *h_.data;
    const auto& pawns = d.PawnGrids;
    // The lowest equal pair first: it frees a cell soonest.
    int bestA = -1, bestB = -1;
    // Skills 3, 1, 3, 1 first give the pair (0, 2), then (1, 3) because 1 is lower. The strict
    // comparison keeps the first pair found among equals, and pawns at the top level are passed
    // over.
    for (size_t a = 0; a < pawns.size(); ++a)
        for (size_t b = a + 1; b < pawns.size(); ++b)
            if (pawns[a].CurrentSkill == pawns[b].CurrentSkill && pawns[a].CurrentSkill < g.topLevel() &&
                (bestA < 0 || pawns[a].CurrentSkill < pawns[size_t(bestA)].CurrentSkill)) {
                bestA = int(a);
                bestB = int(b);
            }
    // bestB is always the larger index, so checking it covers bestA too.
    if (bestA < 0 || size_t(bestB) >= g.PlayerObject.size()) return false;
    const GameObject* from = g.PlayerObject[size_t(bestA)].Get();
    const GameObject* to = g.PlayerObject[size_t(bestB)].Get();
    if (!from || !to) return false;
    DragCell(from->transform().position(), to->transform().position());
    return true;
}

bool HomeBot::Buy() {
    GridManager& g = *h_.grid;
    const int coins = DataHandler::DiamondValue();
    if (g.FreeCell() >= 0 && coins >= g.NewPawnValue()) {
        Tap(h_.ui->pawnButton->gameObject());
        return true;
    }
    // Reached when the board is full or a pawn costs too much.
    if (g.cellButton() == CellButton::Buy && coins >= g.NewGridValue()) {
        Tap(h_.ui->cellButton->gameObject());
        return true;
    }
    // Once a visit, a press it cannot afford: the game must refuse it and change nothing.
    if (!triedShort_ && Random::Range(0, 3) == 0) {
        triedShort_ = true;
        // With a free cell the pawn must be too dear, or the first branch would have returned;
        // with a full board the cell button is pressed instead.
        Tap((g.FreeCell() >= 0 ? h_.ui->pawnButton : h_.ui->cellButton)->gameObject());
        return true;
    }
    return false;
}

bool HomeBot::Wander() {
    GridManager& g = *h_.grid;
    const DataHandler& d = *h_.data;
    const int free = g.FreeCell();
    // PlayerObject must be longer than PawnGrids, which also keeps the index drawn below in range.
    if (free < 0 || d.PawnGrids.empty() || g.PlayerObject.size() <= d.PawnGrids.size()) return false;
    const size_t which = size_t(Random::Range(0, int(d.PawnGrids.size())));
    const GameObject* pawn = g.PlayerObject[which].Get();
    if (!pawn || size_t(free) >= g.GridObject.size() || !g.GridObject[size_t(free)]) return false;
    DragCell(pawn->transform().position(), g.GridObject[size_t(free)]->transform().position());
    // Set only once the drag is queued, so a try that found nothing to move can be rolled again
    // later.
    wandered_ = true;
    // Counted here because BeforeFrame returns right after a Wander and counts only merges and
    // buys.
    ++actions_;
    return true;
}

}  // namespace pf
