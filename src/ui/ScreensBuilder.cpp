// The screens' assembly, the round-marker strips, and the home and gameplay screens. The
// level-end screen, the popups, the reward popups and the matchmaking screen are in the
// ScreensBuilder*.cpp files beside this one.

#include "ui/ScreensBuilder.h"

#include <algorithm>

#include "economy/ScoreManager.h"
#include "economy/pointsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AnimatorPresets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "home/GridManager.h"
#include "levels/LevelTables.h"
#include "ui/AdPanelView.h"
#include "ui/HomeTutorialView.h"
#include "ui/Icons.h"
#include "ui/MatchHud.h"
#include "ui/RollingNumber.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"
#include "ui/UIManager.h"
#include "ui/UiKit.h"

namespace pf {

using ui::Widgets;

// Starting from 1 gives an empty table one marker and keeps MarkerStrip from dividing by zero.
// Levels of 2, 3 and 5 rounds give 5.
int MarkerCount() {
    int most = 1;
    for (const LevelRoundClass& r : LevelTables::Get().RoundDetailsG4)
        most = std::max(most, r.continousRound);
    return most;
}

// Creates the stack, puts both managers on its object and fills their fields before any build part
// runs. That order matters: the parts read the score and points managers back from UIManager
// instead of taking them as arguments.
Screens BuildScreens(Scene& scene, const ScreensContent& c, GridManager* grid, ScoreManager* score,
                     pointsManager* points) {
    icons::Register();
    Screens s;
    s.hud = MatchHud::Create(scene);
    s.stack = ScreenStack::Create(scene);
    // A negative time from the content becomes 0, which makes the stack hide a closed screen
    // within the same call.
    s.stack->closeDelay = std::max(c.screen.screenOfTime, 0.f);
    GameObject& root = s.stack->gameObject();

    s.ui = root.AddComponent<UIManager>();
    UIManager& ui = *s.ui;
    ui.scoremanager = score;
    ui.grid = grid;
    ui.points = points;
    ui.PowerOffOpacity = c.hud.PowerOffOpacity;
    ui.ShieldTime = c.hud.ShieldTime;
    ui.ContinueDelay = c.hud.ContinueDelay;
    ui.TryAgainDelay = c.hud.TryAgainDelay;
    ui.SwordActivatedLevel = c.hud.SwordActivatedLevel;
    ui.shieldsActivatedLevel = c.hud.shieldsActivatedLevel;
    ui.RankingImages = c.RankingImages;
    ui.RankUpReward = c.RankUpReward;
    ui.dummyNameString = c.dummyNameString;

    s.screens = root.AddComponent<ScreenManager>();
    ScreenManager& sm = *s.screens;
    // Assigns just the ScreenTimings base of the manager, so all the timings are copied in one
    // step and the manager's other fields are left alone.
    static_cast<ScreenTimings&>(sm) = c.screen;
    sm.stack = s.stack;
    sm.hud = s.hud;
    sm.fillerRewards = c.fillerRewards;
    // The same table goes to UIManager above; both copies must come from one source, or the two
    // managers could disagree on a rank's reward.
    sm.RankUpReward = c.RankUpReward;
    sm.ratingUrl = c.ratingUrl;
    sm.privacyUrl = c.privacyUrl;

    // In the canvas's order: the screens first, then the popups above them.
    build::Home(s, c);
    // Among the screens, call order is draw order: Home takes index 0, Gameplay 1 and the level
    // end 2.
    build::Gameplay(s, c);
    build::LevelEnd(s, c);
    build::MatchMaking(s, c);
    build::Rewards(s, c);
    build::Shop(s, c);
    build::Popups(s, c);
    AdPanelView::Create(scene);
    return s;
}

namespace build {

// Lays out MarkerCount() cells in a centred row and appends each marker's frame and fill to the
// caller's vectors. The vectors are not cleared first, so a second call with the same ones would
// add a second set behind the first.
void MarkerStrip(GameObject& parent, Vec2 at, float width, std::vector<Ref<GameObject>>& frames,
                 std::vector<Ref<GameObject>>& fills) {
    const int n = MarkerCount();
    // Cells shrink to fit the width but do not grow past 104. In a width of 700, five markers
    // could have 140 each and are held to 104, while ten get 70.
    const float cell = std::min(104.f, width / float(n));
    const float size = cell * 0.82f;
    ui::RectTransform* strip = Widgets::AddWidget(parent, "Markers");
    strip->Place(ui::kMiddleCenter, at, {cell * float(n), cell});
    for (int i = 0; i < n; ++i) {
        ui::Image* frame =
            kit::Panel(strip->gameObject(), "Frame" + std::to_string(i), kit::kMarkerFrame, size * 0.5f);
        // Offsets are counted from the middle of the row: three cells of 104 sit at -104, 0 and
        // 104, and four at -156, -52, 52 and 156.
        frame->gameObject().GetComponent<ui::RectTransform>()->Place(
            ui::kMiddleCenter, {cell * (float(i) - float(n - 1) * 0.5f), 0}, {size, size});
        frame->borderWidth = size * 0.08f;
        frame->borderColor = {1, 1, 1, 0.75f};
        ui::Text* hollow =
            kit::Icon(frame->gameObject(), "Hollow", icons::kStar, size * 0.6f, {1, 1, 1, 0.22f});
        hollow->outlineWidth = 0;
        ui::Text* star = kit::Icon(frame->gameObject(), "Fill", icons::kStar, size * 0.7f, kit::kMarkerFill);
        star->outlineColor = {0.6f, 0.35f, 0.02f, 1};
        // The hollow star beneath stays visible, so a marker reads as empty until its fill is
        // activated.
        star->gameObject().SetActive(false);
        // Frame and fill are pushed together, which keeps index i on the same marker in both
        // vectors.
        frames.push_back(&frame->gameObject());
        fills.push_back(&star->gameObject());
    }
}

namespace {

// The counter that shows the balance at the top of a screen; the economy writes the hidden
// source, the label rolls to it.
ui::Text* BalanceChip(GameObject& parent, Vec2 at, Ref<ui::Text>& source, Ref<ui::Animator>* pulse) {
    ui::Image* chip = kit::Panel(parent, "Coins", kit::kPanel, 48);
    kit::Place(chip->gameObject(), ui::kTopLeft, at, {340, 100});
    chip->borderWidth = 4;
    chip->borderColor = {1, 1, 1, 0.25f};
    ui::Text* amount = kit::CoinAmount(chip->gameObject(), "Balance", {10, 0}, {300, 84}, 58);
    ui::Text* hidden = Widgets::AddText(chip->gameObject(), "BalanceValue", "0", 10);
    hidden->gameObject().SetActive(false);
    auto* roll = amount->gameObject().AddComponent<RollingNumber>();
    roll->source = hidden;
    // The caller gets two different texts: `source` is the hidden one to write the balance to, and
    // the return value is the visible label. Writing to the label directly would bypass the roll.
    source = hidden;
    // A null `pulse` is allowed and leaves the chip without an animator.
    if (pulse) {
        auto* a = chip->gameObject().AddComponent<ui::Animator>();
        ui::AnimatorPresets::Pulse(*a, "Enable", 1.12f, 0.35f);
        *pulse = a;
    }
    return amount;
}

// Builds one power's counter and returns the number's label, which the caller must link for the
// count to change from "0".
ui::Text* PowerChip(GameObject& parent, const std::string& name, Vec2 at, bool sword) {
    ui::Image* chip = kit::Panel(parent, name, kit::kPanel, 36);
    kit::Place(chip->gameObject(), ui::kTopLeft, at, {160, 76});
    if (sword) {
        GameObject* icon = kit::Sword(chip->gameObject(), 60);
        kit::Place(*icon, ui::kMiddleLeft, {12, 0}, {60, 60});
    } else {
        ui::Text* icon = kit::Icon(chip->gameObject(), "Icon", icons::kShield, 50, {0.55f, 0.85f, 1, 1});
        kit::Place(icon->gameObject(), ui::kMiddleLeft, {12, 0}, {60, 60});
    }
    ui::Text* count = kit::Label(chip->gameObject(), "Count", "0", 48);
    count->align = TextAlign::Left;
    // The icon covers 12 to 72 from the left edge, so an inset of 84 starts the number 12 units
    // after it.
    count->gameObject().GetComponent<ui::RectTransform>()->Stretch(84, 0, 6, 0);
    return count;
}

}  // namespace

void Home(Screens& s, const ScreensContent&) {
    GameObject& home = s.stack->AddScreen(ScreenManager::kStart, false);
    UIManager& ui = *s.ui;
    // Score and points may be null. The widgets are built all the same, and just the links to the
    // absent manager are skipped.
    ScoreManager* score = ui.scoremanager.Get();
    pointsManager* points = ui.points.Get();

    Ref<ui::Text> balance;
    Ref<ui::Animator> pulse;
    BalanceChip(home, {36, -40}, balance, &pulse);
    // UIManager and ScoreManager both get the hidden source, so whichever writes the balance, the
    // visible label rolls to it.
    ui.CoinTxt = balance;
    if (score) {
        score->StartScreencoinText = balance;
        score->coinExtraHomeAnimator = pulse;
    }
    // The coin chip runs from 36 to 376, so 392 leaves a gap of 16. This chip is 160 wide and ends
    // at 552, and 568 repeats the gap for the shields.
    ui.SwordsAmountText = PowerChip(home, "Swords", {392, -52}, true);
    ui.ShieldAmountText = PowerChip(home, "Shields", {568, -52}, false);

    // The handler captures nothing and finds UIManager when pressed, so a press while there is no
    // instance does nothing. The other buttons on this screen work the same way.
    ui::Button* gear = kit::RoundButton(home, "SettingsButton", icons::kGear, kit::kPurple, [] {
        if (UIManager* u = UIManager::Instance) u->OnSettingPressed();
    });
    kit::Place(gear->gameObject(), ui::kTopRight, {-36, -36}, {130, 130});
    ui.settingsButton = gear;

    // The level and its round markers.
    ui::Image* level = kit::Panel(home, "Level", kit::kPanel, 52);
    kit::Place(level->gameObject(), ui::kTopCenter, {0, -180}, {460, 112});
    level->borderWidth = 4;
    level->borderColor = {1, 1, 1, 0.25f};
    ui.LevelTextG4 = kit::Label(level->gameObject(), "LevelText", "Level 1", 66);
    ui.UILevelG4 = &level->gameObject();
    GameObject& strip = Widgets::AddWidget(home, "HomeStrip")->gameObject();
    kit::Place(strip, ui::kTopCenter, {0, -300}, {760, 100});
    // At 700 wide, up to six markers keep the full cell of 104; a seventh brings the cells down to
    // 100.
    MarkerStrip(strip, {0, 0}, 700, ui.LevelIndexobj, ui.LevelIndexImg);
    // "World N" and "Best Stage : W/R" replace the plain line once rounds of the level are won.
    ui::Text* plain = kit::Label(home, "Level1UI", "Win the rounds to climb", 40, {1, 1, 1, 0.9f});
    kit::Place(plain->gameObject(), ui::kTopCenter, {0, -400}, {700, 56});
    // Takes exactly the same place as the plain line, so the two must not show together. This one
    // starts hidden.
    ui::RectTransform* best = Widgets::AddWidget(home, "Level2UI");
    kit::Place(best->gameObject(), ui::kTopCenter, {0, -400}, {700, 56});
    ui::Text* world = kit::Label(best->gameObject(), "WorldText", "World 1", 40);
    // The two labels share the 700 units without overlapping: the world ends at 320 (700 - 380)
    // and the stage starts at 330.
    world->gameObject().GetComponent<ui::RectTransform>()->Stretch(0, 0, 380, 0);
    ui::Text* stage = kit::Label(best->gameObject(), "CurrentRoundText", "Best Stage : 0/3", 40, kit::kGold);
    stage->gameObject().GetComponent<ui::RectTransform>()->Stretch(330, 0, 0, 0);
    best->gameObject().SetActive(false);
    if (points) {
        points->Level1UI = &plain->gameObject();
        points->Level2UI = &best->gameObject();
        points->WorldText = world;
        points->CurrentRoundText = stage;
    }

    // Play, with a hand that points at it.
    ui::Button* play = kit::IconButton(home, "PlayButton", icons::kPlay, "PLAY", kit::kOrange, [] {
        if (UIManager* u = UIManager::Instance) u->OnPlayButtonPressedBridge(0);
    });
    kit::Place(play->gameObject(), ui::kBottomCenter, {0, 400}, {600, 190});
    if (auto* label = play->gameObject().GetComponentInChildren<ui::Text>(true)) label->fontSize = 96;
    auto* breathe = play->gameObject().AddComponent<ui::Animator>();
    ui::AnimatorPresets::Breathe(*breathe, 1.05f, 1.4f);
    ui.playButton = play;
    // A child of the button rather than of the screen, so the hand follows the button's breathing
    // scale.
    ui::Text* hand = kit::Icon(play->gameObject(), "Hand", icons::kHand, 110, kit::kWhite);
    kit::Place(hand->gameObject(), ui::kBottomRight, {40, -70}, {130, 130});

    // The two purchases: a pawn at its price; a cell at its price, locked until a level,
    // or every cell open.
    ui::Button* pawn = kit::Button(home, "BuyPawn", "", kit::kBlue, [] {
        if (UIManager* u = UIManager::Instance) u->OnClickPawnButton();
    });
    // With the cell button at +250, the pair covers -470 to -30 and 30 to 470, leaving 60 between
    // them.
    kit::Place(pawn->gameObject(), ui::kBottomCenter, {-250, 110}, {440, 240});
    ui.pawnButton = pawn;
    // Fetched before the price is added, while the button's own label is the first text beneath
    // it. The result is used unchecked, so this relies on kit::Button having made a Text child.
    ui::Text* pawnTitle = pawn->gameObject().GetComponentInChildren<ui::Text>(true);
    pawnTitle->text = "Pawn";
    // The vertical insets leave the title a band of 96 (240 - 130 - 14) at the top and keep the
    // rest of the button for the price.
    pawnTitle->gameObject().GetComponent<ui::RectTransform>()->Stretch(24, 130, 24, 14);
    ui.pawnPriceText = kit::CoinAmount(pawn->gameObject(), "PawnPrice", {0, -46}, {250, 86}, 62);

    ui::Button* cell = kit::Button(home, "BuyCell", "", kit::kGreen, [] {
        if (UIManager* u = UIManager::Instance) u->OnClockGridButton();
    });
    kit::Place(cell->gameObject(), ui::kBottomCenter, {250, 110}, {440, 240});
    ui.cellButton = cell;
    ui::Text* cellTitle = cell->gameObject().GetComponentInChildren<ui::Text>(true);
    cellTitle->text = "Cell";
    cellTitle->gameObject().GetComponent<ui::RectTransform>()->Stretch(24, 130, 24, 14);
    ui.gridPriceText = kit::CoinAmount(cell->gameObject(), "CellPrice", {0, -46}, {250, 86}, 62);
    // Points at the price text's parent, so that switching it off takes whatever stands beside the
    // number as well.
    ui.UnlockGridObject = &ui.gridPriceText->transform().parent()->gameObject();
    ui::RectTransform* locked = Widgets::AddWidget(cell->gameObject(), "Locked");
    locked->Place(ui::kMiddleCenter, {0, -46}, {300, 90});
    ui::Text* lock = kit::Icon(locked->gameObject(), "Lock", icons::kLock, 70);
    kit::Place(lock->gameObject(), ui::kMiddleLeft, {6, 0}, {80, 86});
    ui::Text* lv = kit::Label(locked->gameObject(), "LockText", "LV. 0", 62);
    lv->align = TextAlign::Left;
    lv->gameObject().GetComponent<ui::RectTransform>()->Stretch(100, 0, 0, 0);
    ui.lockGridText = lv;
    ui.lockGridObject = &locked->gameObject();
    // The price, the level lock and the full lock overlap on the button, so one at most should be
    // active. Both locks start off, which leaves the price as the first face.
    locked->gameObject().SetActive(false);
    ui::Text* full = kit::Icon(cell->gameObject(), "FullLock", icons::kLock, 110);
    kit::Place(full->gameObject(), ui::kMiddleCenter, {0, -20}, {140, 140});
    ui.lockImageObject = &full->gameObject();
    full->gameObject().SetActive(false);
    // Comes last because it is handed `ui`, whose home buttons and texts have all been linked by
    // now.
    HomeTutorialView::Build(home, ui);
}

void Gameplay(Screens& s, const ScreensContent& c) {
    GameObject& play = s.stack->AddScreen(ScreenManager::kGamePlay, false);
    UIManager& ui = *s.ui;
    ScoreManager* score = ui.scoremanager.Get();

    Ref<ui::Text> balance;
    Ref<ui::Animator> pulse;
    // This screen has its own hidden source and pulse, apart from Home's. ScoreManager holds a
    // link to each pair, so a balance written to one screen's text does not reach the other.
    BalanceChip(play, {36, -40}, balance, &pulse);
    if (score) {
        score->coinText = balance;
        score->coinAnimator = pulse;
    }
    ui::Text* level = kit::Label(play, "LevelText", "Level 1", 60);
    kit::Place(level->gameObject(), ui::kTopCenter, {0, -40}, {360, 72});
    ui.LevelTextGPG4 = level;
    // Shown while a move-back plays the last shot backwards.
    ui::Text* rewind = kit::Label(play, "RewindBanner", "REWIND", 96, kit::kWhite, kit::kPurple);
    kit::Place(rewind->gameObject(), ui::kMiddleCenter, {0, 420}, {700, 130});
    rewind->gameObject().SetActive(false);
    ui.RewindObject = &rewind->gameObject();
    ui::RectTransform* strip = Widgets::AddWidget(play, "GameplayStrip");
    kit::Place(strip->gameObject(), ui::kTopCenter, {0, -118}, {480, 80});
    // The row is narrower than on the home screen: up to three markers keep the full cell of 104,
    // and five get 80 each.
    MarkerStrip(strip->gameObject(), {0, 0}, 400, ui.LevelIndexobjGPG4, ui.LevelIndexImgGPG4);
    ui.UIGamePlayLevelG4 = &strip->gameObject();

    // The opponent's rank badge.
    ui::RectTransform* badge = Widgets::AddWidget(play, "AIRank");
    kit::Place(badge->gameObject(), ui::kTopRight, {-30, -30}, {150, 170});
    ui.AIRankKImage = &badge->gameObject();

    // The two power buttons on the right edge: the shield above, the sword below.
    const float powerY[2] = {720, 520};
    for (int i = 0; i < 2; ++i) {
        const bool sword = i == 1;
        const std::string name = sword ? "SwordButton" : "ShieldButton";
        // `sword` is captured by value because the loop's local is gone by the time the button is
        // pressed.
        ui::Button* b = kit::Button(play, name, "", sword ? kit::kRed : kit::kBlue, [sword] {
            if (UIManager* u = UIManager::Instance) sword ? u->StartSword() : u->StartShield();
        });
        GameObject& g = b->gameObject();
        kit::Place(g, ui::kBottomRight, {-30, powerY[i]}, {170, 170});
        // Half of the 170 side, which rounds the square button into a circle.
        g.GetComponent<ui::Image>()->cornerRadius = 85;
        if (sword) {
            GameObject* icon = kit::Sword(g, 120);
            kit::Place(*icon, ui::kMiddleCenter, {0, 4}, {120, 120});
        } else {
            // The countdown ring runs round the shield while the offer is open.
            ui::Image* ring = Widgets::AddImage(g, "Countdown", {1.f, 0.92f, 0.35f, 1}, 95);
            // Negative insets make the ring 194 across, so it stands out 12 units all round the
            // 170 button.
            ring->gameObject().GetComponent<ui::RectTransform>()->Stretch(-12, -12, -12, -12);
            ring->fillMethod = ui::FillMethod::Radial360;
            ring->fillOrigin = 2;
            ring->fillAmount = 0;
            // The ring reaches beyond the button, and as a raycast target it would catch presses
            // out there itself.
            ring->raycastTarget = false;
            // First among the button's children, so the icon and the count chip draw over the
            // ring.
            ring->transform().SetSiblingIndex(0);
            ui.SliderDillerTimerShield = ring;
            ui::Text* icon = kit::Icon(g, "Icon", icons::kShield, 96);
            kit::Place(icon->gameObject(), ui::kMiddleCenter, {0, 4}, {120, 120});
        }
        ui::Image* countChip = kit::Panel(g, "CountChip", kit::kInk, 26);
        kit::Place(countChip->gameObject(), ui::kBottomLeft, {-10, -10}, {64, 52});
        ui::Text* count = kit::Label(countChip->gameObject(), "Count", "0", 40);
        (sword ? ui.SwordsAmountGameText : ui.ShieldAmountGameText) = count;
        auto* group = g.AddComponent<ui::CanvasGroup>();
        ui.PowerObjectsCG[i] = group;
        PowerObjectAnimationClass& p = ui.PowerObjects[i];
        p.About = sword ? "sword" : "shield";
        p.ObjectRef = &g;
        // Hidden at rest: an offer grows the button in from nothing as it slides in.
        p.startPos = Vec3(0.f);
        // Both fields hold scales here, whatever their names say: startPos is copied to localScale
        // below. The button goes from 0 to 1 over powerGrowTime.
        p.DestPos = Vec3(1.f);
        p.time = c.hud.powerGrowTime;
        g.transform().localScale = p.startPos;
        // Inactive as well as scaled to zero, so showing an offer takes both activating the object
        // and growing it.
        g.SetActive(false);
    }

    // "Level Skipped", shown when a skip is granted.
    ui::Text* skipped = kit::Label(play, "SkippedText", "", 110, kit::kGold);
    kit::Place(skipped->gameObject(), ui::kMiddleCenter, {0, 200}, {900, 160});
    auto* skippedAnim = skipped->gameObject().AddComponent<ui::Animator>();
    ui::AnimatorPresets::ShowHide(*skippedAnim, "ON", "OFF");
    // The text is empty and its object inactive until a skip, so it has to be filled and activated
    // before "ON" can show anything.
    skipped->gameObject().SetActive(false);
    s.screens->SkippedText = skipped;
    s.screens->SkippedTextAnimator = skippedAnim;
}

}  // namespace build
}  // namespace pf
