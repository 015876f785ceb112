// Index: [SECTION] Icons, [SECTION] Building, [SECTION] Following the board.

#include "ui/HomeHud.h"

#include "economy/DataHandler.h"
#include "economy/ScoreManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "home/GridManager.h"
#include "levels/ArmyLevelManager.h"

namespace pf {
namespace {

using ui::Widgets;

constexpr Vec4 kGold{1.f, 0.8f, 0.2f, 1};
constexpr Vec4 kGoldDeep{0.86f, 0.55f, 0.08f, 1};
constexpr Vec4 kPanel{0.1f, 0.16f, 0.32f, 0.78f};
constexpr Vec4 kPawnBlue{0.24f, 0.62f, 0.98f, 1};
constexpr Vec4 kCellGreen{0.24f, 0.78f, 0.42f, 1};
constexpr Vec4 kLockedGrey{0.5f, 0.55f, 0.64f, 1};
constexpr Vec4 kPlayOrange{1.f, 0.55f, 0.16f, 1};

// [SECTION] Icons ----------------------------------------------------------------------

// A coin seen from the front: a gold disc with a deeper rim and a raised centre.
GameObject* Coin(GameObject& parent, float size) {
    // Every measure is a fraction of `size`, so the coin keeps its proportions at any scale. A
    // corner radius of half the side turns the square image into a disc.
    ui::Image* disc = Widgets::AddImage(parent, "Coin", kGold, size * 0.5f);
    disc->gameObject().GetComponent<ui::RectTransform>()->sizeDelta = {size, size};
    disc->gradientBottom = kGoldDeep;
    disc->borderWidth = size * 0.09f;
    disc->borderColor = {0.72f, 0.43f, 0.05f, 1};
    disc->shadowColor = {0, 0, 0, 0.25f};
    disc->shadowOffset = {0, -size * 0.06f};
    disc->shadowBlur = size * 0.12f;
    // Both images let presses through, so a coin drawn on a purchase button does not block it.
    disc->raycastTarget = false;
    // Again a radius of half the side: at size 64 the face is 30.72 wide with a radius of 15.36, a
    // circle.
    ui::Image* face = Widgets::AddImage(disc->gameObject(), "Face", {1.f, 0.9f, 0.45f, 1}, size * 0.24f);
    face->gameObject().GetComponent<ui::RectTransform>()->sizeDelta = {size * 0.48f, size * 0.48f};
    face->raycastTarget = false;
    return &disc->gameObject();
}

// A padlock: a rounded body and a shackle ring above it.
GameObject* Lock(GameObject& parent, const std::string& name, float size) {
    ui::RectTransform* root = Widgets::AddWidget(parent, name);
    root->sizeDelta = {size, size};
    // The fill is fully transparent and only the border is drawn, which makes the ring. The body
    // is added later and covers the ring's lower part: at size 80 the shackle takes the top 56
    // units and the body the bottom 48, so they overlap by 24.
    ui::Image* shackle = Widgets::AddImage(root->gameObject(), "Shackle", Vec4(0.f), size * 0.3f);
    shackle->gameObject().GetComponent<ui::RectTransform>()->Place(ui::kTopCenter, {0, 0},
                                                                   {size * 0.6f, size * 0.7f});
    shackle->borderWidth = size * 0.12f;
    shackle->borderColor = {0.92f, 0.94f, 1.f, 1};
    shackle->raycastTarget = false;
    ui::Image* body = Widgets::AddImage(root->gameObject(), "Body", {0.96f, 0.97f, 1.f, 1}, size * 0.14f);
    body->gameObject().GetComponent<ui::RectTransform>()->Place(ui::kBottomCenter, {0, 0},
                                                                {size * 0.86f, size * 0.6f});
    body->gradientBottom = Vec4(0.76f, 0.8f, 0.9f, 1);
    body->shadowColor = {0, 0, 0, 0.25f};
    body->shadowBlur = size * 0.1f;
    body->raycastTarget = false;
    ui::Image* hole = Widgets::AddImage(body->gameObject(), "Keyhole", {0.3f, 0.34f, 0.45f, 1}, size * 0.07f);
    hole->gameObject().GetComponent<ui::RectTransform>()->sizeDelta = {size * 0.14f, size * 0.22f};
    hole->raycastTarget = false;
    // The padlock is handed back hidden. A caller has to switch it on, either at once or later
    // from Refresh.
    root->gameObject().SetActive(false);
    return &root->gameObject();
}

// Text too long for its box may shrink to half the asked size, so a label of 62 goes down to 31 at
// the least. This matters for prices and balances, whose digits grow during play.
ui::Text* Label(GameObject& parent, const std::string& name, const std::string& text, float size) {
    ui::Text* t = Widgets::AddText(parent, name, text, size);
    t->outlineWidth = 0.1f;
    t->outlineColor = {0.05f, 0.08f, 0.2f, 1};
    t->bestFit = true;
    t->minFontSize = size * 0.5f;
    return t;
}

// A coin and a number side by side, centred in a row of the given size.
ui::Text* CoinAmount(GameObject& parent, const std::string& name, Vec2 at, Vec2 size, float fontSize) {
    ui::RectTransform* row = Widgets::AddWidget(parent, name);
    row->Place(ui::kMiddleCenter, at, size);
    // The coin and the text inset both derive from the row's height. In a row 80 high the coin is
    // 64 wide and starts at 8, so it ends at 72, and the number starts at 84.
    GameObject* coin = Coin(row->gameObject(), size.y * 0.8f);
    coin->GetComponent<ui::RectTransform>()->Place(ui::kMiddleLeft, {size.y * 0.1f, 0},
                                                   {size.y * 0.8f, size.y * 0.8f});
    ui::Text* amount = Label(row->gameObject(), "Amount", "0", fontSize);
    amount->align = TextAlign::Left;
    amount->gameObject().GetComponent<ui::RectTransform>()->Stretch(size.y * 1.05f, 0, 0, 0);
    // Only the number is returned, since that is what changes. A caller that must hide the coin as
    // well reaches the row as the text's parent.
    return amount;
}

}  // namespace

// [SECTION] Building -----------------------------------------------------------------

HomeHud* HomeHud::Create(Scene& scene, GridManager& grid, ScoreManager* score) {
    ui::Canvas* c = Widgets::CreateCanvas(scene, "HomeHud", kSortOrder);
    GameObject& root = c->gameObject();
    auto* hud = root.AddComponent<HomeHud>();
    // Must be set before the Refresh at the end of this method, which returns at once without a
    // grid.
    hud->grid = &grid;
    hud->canvas = c;

    // Top: the coins on the left, the level in the middle.
    ui::Image* coins = Widgets::AddImage(root, "Coins", kPanel, 48);
    coins->gameObject().GetComponent<ui::RectTransform>()->Place(ui::kTopLeft, {40, -50}, {330, 96});
    coins->raycastTarget = false;
    hud->coinText = CoinAmount(coins->gameObject(), "Balance", {10, 0}, {290, 80}, 56);

    ui::Image* level = Widgets::AddImage(root, "Level", kPanel, 48);
    level->gameObject().GetComponent<ui::RectTransform>()->Place(ui::kTopCenter, {0, -170}, {360, 104});
    level->raycastTarget = false;
    hud->levelText = Label(level->gameObject(), "LevelText", "Level 1", 62);

    // Bottom: the two purchases.
    ui::Button* pawn = Widgets::AddButton(
        root, "BuyPawn", "",
        [hud] {
            // The grid is looked up through the hud at the time of the press, and without one the
            // press does nothing. The hud sits on the canvas root above this button, so the
            // captured pointer belongs to the button's own tree.
            if (GridManager* g = hud->grid.Get()) g->BuyPawn();
        },
        kPawnBlue);
    pawn->gameObject().GetComponent<ui::RectTransform>()->Place(ui::kBottomCenter, {-250, 120}, {440, 230});
    hud->pawnButton = pawn;
    // Fetched before CoinAmount adds a second Text under the button, while the title is the only
    // one this search can find.
    ui::Text* pawnTitle = pawn->gameObject().GetComponentInChildren<ui::Text>();
    pawnTitle->text = "Pawn";
    // The bottom inset of 120 keeps the title clear of the price: in a button 230 high the price
    // row, 84 high and centred 50 below the middle, reaches from 23 to 107.
    pawnTitle->gameObject().GetComponent<ui::RectTransform>()->Stretch(24, 120, 24, 16);
    hud->pawnPrice = CoinAmount(pawn->gameObject(), "PawnPrice", {0, -50}, {250, 84}, 60);

    ui::Button* cell = Widgets::AddButton(
        root, "BuyCell", "",
        [hud] {
            if (GridManager* g = hud->grid.Get()) g->BuyGrid();
        },
        kCellGreen);
    cell->gameObject().GetComponent<ui::RectTransform>()->Place(ui::kBottomCenter, {250, 120}, {440, 230});
    hud->cellButton = cell;
    ui::Text* cellTitle = cell->gameObject().GetComponentInChildren<ui::Text>();
    cellTitle->text = "Cell";
    hud->cellTitle = cellTitle;
    cellTitle->gameObject().GetComponent<ui::RectTransform>()->Stretch(24, 120, 24, 16);
    hud->cellPrice = CoinAmount(cell->gameObject(), "CellPrice", {0, -50}, {250, 84}, 60);
    // Refresh hides this whole row, so the coin goes together with its number.
    hud->cellPriceRow = &hud->cellPrice->transform().parent()->gameObject();

    // Locked: a padlock and the level that opens the next cell.
    ui::RectTransform* locked = Widgets::AddWidget(cell->gameObject(), "Locked");
    locked->Place(ui::kMiddleCenter, {0, -50}, {300, 90});
    GameObject* lock = Lock(locked->gameObject(), "Lock", 80);
    // Lock returns it hidden. Here the padlock stays on for good and the row around it decides
    // whether it shows.
    lock->SetActive(true);
    lock->GetComponent<ui::RectTransform>()->Place(ui::kMiddleLeft, {10, 0}, {80, 80});
    ui::Text* lv = Label(locked->gameObject(), "LockText", "LV. 0", 62);
    lv->align = TextAlign::Left;
    lv->gameObject().GetComponent<ui::RectTransform>()->Stretch(110, 0, 0, 0);
    hud->cellLockText = lv;
    hud->cellLockedRow = &locked->gameObject();
    // Hidden until Refresh finds the cell button in its Locked look.
    locked->gameObject().SetActive(false);
    // Every cell open: only the padlock of a full board.
    hud->cellFullLock = Lock(cell->gameObject(), "FullLock", 120);
    hud->cellFullLock->GetComponent<ui::RectTransform>()->Place(ui::kMiddleCenter, {0, 0}, {120, 120});

    // Play, above the purchases: shown only where there is a level to play.
    ui::Button* play = Widgets::AddButton(
        root, "Play", "PLAY",
        [] {
            // Looked up on each press, so the army manager need not exist yet when the home is
            // built.
            if (ArmyLevelManager* army = ArmyLevelManager::Instance) army->OnPlayPressed();
        },
        kPlayOrange);
    play->gameObject().GetComponent<ui::RectTransform>()->Place(ui::kBottomCenter, {0, 400}, {520, 170});
    hud->playButton = play;

    // The score manager is optional: Refresh fills the balance without it. When there is one, both
    // of its read-outs point at the same text.
    if (score) {
        score->coinText = hud->coinText;
        score->StartScreencoinText = hud->coinText;
    }
    // Replaces the placeholder texts and picks the cell button's look at once, before the first
    // LateUpdate.
    hud->Refresh();
    return hud;
}

// [SECTION] Following the board ------------------------------------------------------

CellButton HomeHud::cellLook() const {
    // The look is stored as an int, and it stays 0 until a Refresh gets past its early returns.
    return CellButton(cellLook_);
}

void HomeHud::LateUpdate() {
    Refresh();
}

// Everything is read again from the grid and the saved data on each call, so a purchase needs no
// notice to the widgets. Each widget is tested on its own, and a missing one does not stop the
// rest.
void HomeHud::Refresh() {
    GridManager* g = grid.Get();
    if (!g) return;
    ArmyLevelManager* army = ArmyLevelManager::Instance;
    // This component lives on the very object switched off here, and nothing in this class
    // switches it on again.
    if (ui::Canvas* c = canvas.Get(); c && army && army->playPressed()) {
        c->gameObject().SetActive(false);
        return;
    }
    if (ui::Button* b = playButton.Get()) b->gameObject().SetActive(army != nullptr);
    if (ui::Text* t = coinText.Get()) t->text = std::to_string(DataHandler::DiamondValue());
    if (ui::Text* t = levelText.Get()) t->text = "Level " + std::to_string(g->currentLevel());
    if (ui::Text* t = pawnPrice.Get()) t->text = std::to_string(g->NewPawnValue());
    // Read once, so the rows, the title and the colours below agree within a frame. Buy shows the
    // price row, Locked the padlock with its level, and Full the large padlock alone, without the
    // title.
    const CellButton look = g->cellButton();
    cellLook_ = int(look);
    if (ui::Text* t = cellPrice.Get()) t->text = std::to_string(g->NewGridValue());
    if (GameObject* row = cellPriceRow.Get()) row->SetActive(look == CellButton::Buy);
    if (GameObject* row = cellLockedRow.Get()) row->SetActive(look == CellButton::Locked);
    if (GameObject* full = cellFullLock.Get()) full->SetActive(look == CellButton::Full);
    if (ui::Text* t = cellLockText.Get()) t->text = g->lockedCellText();
    if (ui::Text* title = cellTitle.Get()) title->gameObject().SetActive(look != CellButton::Full);
    if (ui::Button* b = cellButton.Get()) {
        auto* face = b->gameObject().GetComponent<ui::Image>();
        // Locked and Full share the grey. Only the colours change here; the press handler stays
        // the same.
        const Vec4 base = look == CellButton::Buy ? kCellGreen : kLockedGrey;
        // The top is the base colour moved 18% towards white and the bottom is the base at 82%.
        // For the green's red channel of 0.24 that gives about 0.377 above and 0.197 below.
        face->color = glm::mix(base, Vec4(1.f), 0.18f);
        face->gradientBottom = Vec4(Vec3(base) * 0.82f, 1.f);
    }
}

}  // namespace pf
