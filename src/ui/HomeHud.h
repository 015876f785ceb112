#pragma once
// The home screen's widgets: the coin and level read-outs at the top, and the two
// purchase buttons at the bottom: a new pawn (with its price) and a new cell, whose
// button shows its price while a cell may be bought, a lock with "LV. " and the level
// that allows the next cell, or only a lock once every cell is unlocked.
//
// Read-outs and buttons follow the saved values every frame; presses on the buttons
// buy through the GridManager. Where the level's chain is built behind the home, a play
// button between the two sends the army off; once it is pressed the home's widgets go.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace pf {

class GridManager;
class Scene;
class ScoreManager;
enum class CellButton;

namespace ui {
class Button;
class Canvas;
class Image;
class Text;
}  // namespace ui

class HomeHud : public Component {
  public:
    static constexpr int kSortOrder = 10;

    // Builds the canvas under a new object and links the coin read-out to the ScoreManager.
    static HomeHud* Create(Scene& scene, GridManager& grid, ScoreManager* score);

    Ref<GridManager> grid;
    Ref<ui::Canvas> canvas;
    Ref<ui::Text> coinText, levelText;
    Ref<ui::Button> pawnButton, cellButton, playButton;
    Ref<ui::Text> pawnPrice, cellPrice, cellLockText, cellTitle;
    Ref<GameObject> cellPriceRow, cellLock, cellLockedRow, cellFullLock;

    // The cell button's look as last shown.
    CellButton cellLook() const;

    void LateUpdate() override;

  private:
    void Refresh();
    int cellLook_ = 0;
};

}  // namespace pf
