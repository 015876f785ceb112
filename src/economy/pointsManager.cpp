/*
 * Collects a round's points, banks them in a saved pool and spends that pool on two upgrade
 * tracks, drag force and drag amount; it also picks the visible world and switches the shop and
 * start screens. Points gather in CurrentRoundPoints until AddToAllPoints moves them to the pool,
 * from which Upgrade pays for a step. Both tracks run through the same Upgrade code, with a Track
 * naming the tables and saved keys to use. The panel texts, the notification check and the
 * purchase derive the next step's cost from the same helper, so they agree on the price. Start
 * applies the theme for the saved level.
 */
#include "economy/pointsManager.h"

#include <algorithm>

#include "economy/SaturatingSum.h"
#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"

namespace pf {

namespace {

void SetText(const Ref<ui::Text>& text, const std::string& value) {
    if (ui::Text* t = text.Get()) t->text = value;
}

void Show(const Ref<GameObject>& object, bool on) {
    if (GameObject* g = object.Get()) g->SetActive(on);
}

// Trims the six decimals that std::to_string prints: 1.2 comes out as "1.200000" and becomes
// "1.2", while 19 becomes "19." and then loses the point as well.
std::string Number(float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

// One upgrade track: its tables and its saved keys.
struct pointsManager::Track {
    // The tables and keys are held by reference, so a Track must not outlive the manager it came
    // from. The two factors are copies taken when it was built.
    const std::vector<float>& values;
    const std::vector<int>& costs;
    float valueStep;
    int costStep;
    const save::IntKey& index;
    const save::IntKey& cost;
    const save::FloatKey& value;
};

pointsManager::Track pointsManager::Force() const {
    return {DragForceValue,
            PointDragForce,
            DragForceAdditionFactor,
            DragForceCostFactor,
            save::CurrentUpgardeDragForceIndex,
            save::CurrentPlayerDragForceCost,
            save::CurrentPlayerDragForceTotal};
}

pointsManager::Track pointsManager::Amount() const {
    return {DragForceAmount,
            PointDragAmount,
            DragAmountAdditionFactor,
            DragAmountCostFactor,
            save::CurrentUpgardeDragAmountIndex,
            save::CurrentPlayerDragAmountCost,
            save::CurrentPlayerDragAmountTotal};
}

namespace {
// Inside the tables a step's value and cost are authored; past them each step adds its factor
// to what the last one reached.
float StepValue(const std::vector<float>& values, float step, float reached, int i) {
    // The index is the step number itself, so a first upgrade, from step 0 to 1, reads entry 1.
    // With three entries and a factor of 0.5, step 3 is past the table and gives the reached value
    // plus 0.5: 21 becomes 21.5.
    if (i >= 0 && size_t(i) < values.size()) return values[size_t(i)];
    return reached + step;
}
int StepCost(const std::vector<int>& costs, int step, int last, int i) {
    if (i >= 0 && size_t(i) < costs.size()) return costs[size_t(i)];
    // Builds on the cost saved by the last purchase: 30 with a factor of 10 gives 40. That makes
    // the result right only for the step directly after the saved one. The sum saturates, so a
    // long run of upgrades cannot wrap to a negative price.
    return SaturatingSum(std::max(last, 0), step);
}
}  // namespace

void pointsManager::Awake() {
    if (!Instance) Instance = this;
}

void pointsManager::Start() {
    // The stored level can be 501 after the last level is completed, so it is capped before the
    // rows are compared with it.
    giveMeuniquetheme(std::clamp(save::CurrentLevel.Get(), 1, 500));
}

void pointsManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// [Themes] --------------------------------------------------------------------------------

void pointsManager::giveMeuniquetheme(int level) {
    bool changed = false;
    for (const themeSelection& row : themeArrivingSystem) {
        // Each row the level has reached overwrites the one before, so the last such row in the
        // list decides and the rows should be in ascending order. With rows for levels 1, 5 and
        // 10, level 7 ends on the row for 5. If no row matches, the saved theme stays.
        if (row.LevelIndex > level) continue;
        save::LastSelectedGameTheme.Set(row.themeIndex);
        save::ColorIndex.Set(row.colorIndex);
        changed = true;
    }
    SetUpTheme();
    // Called once after the loop, when the saved theme and colour are final and the world is
    // already showing.
    if (changed && onColorIndexChanged) onColorIndexChanged();
}

void pointsManager::ShowWorld(int theme) {
    for (const Ref<GameObject>& w : Worlds) Show(w, false);
    // The longest of the three lists sets the range, so a theme may have colours but no world
    // object. A saved theme of 7 with five entries is shown as 4. Where a list is too short for
    // the theme, the colour shown before stays.
    const int worlds = int(std::max({Worlds.size(), WorldsBgColor.size(), WorldsFogColor.size()}));
    shownTheme = worlds > 0 ? std::clamp(theme, 0, worlds - 1) : 0;
    if (size_t(shownTheme) < Worlds.size()) Show(Worlds[size_t(shownTheme)], true);
    if (size_t(shownTheme) < WorldsBgColor.size()) shownBgColor = WorldsBgColor[size_t(shownTheme)];
    if (size_t(shownTheme) < WorldsFogColor.size()) shownFogColor = WorldsFogColor[size_t(shownTheme)];
}

void pointsManager::SetUpTheme() {
    ShowWorld(save::LastSelectedGameTheme.Get());
}

void pointsManager::SetUpThemeForStartScreen() {
    // Shows the first world without touching the saved theme, so SetUpTheme can bring the chosen
    // one back.
    ShowWorld(0);
}

void pointsManager::TurnOffTheme() {
    for (const Ref<GameObject>& w : Worlds) Show(w, false);
}

void pointsManager::WorldTransition(int index) {
    if (GameObject* w = WorldGameobject.Get())
        scene()
            .tweens()
            .MoveAxis(*w, Axis::Z, float(index) * bottomPos, WorldTransitionTime)
            .SetEase(Ease::InOutQuad);
}

// [Screens] -------------------------------------------------------------------------------

void pointsManager::setUpStartscreenLevelUpBasedOnLevel5(int currentRound, int totatlRound, int World) {
    Show(Level1UI, false);
    Show(Level2UI, true);
    SetText(WorldText, "World " + std::to_string(World));
    SetText(CurrentRoundText,
            "Best Stage : " + std::to_string(currentRound) + "/" + std::to_string(totatlRound));
}

void pointsManager::ShowShop() {
    for (auto* o : {&UIStartTurnOn, &shopheader1, &shopPanel1}) Show(*o, true);
    for (auto* o : {&UIStartTurnOff, &shopheader2, &shopPanel2}) Show(*o, false);
}

void pointsManager::ShowRegularShop() {
    for (auto* o : {&UIStartTurnOn, &shopheader1, &shopPanel1}) Show(*o, false);
    for (auto* o : {&UIStartTurnOff, &shopheader2, &shopPanel2}) Show(*o, true);
}

void pointsManager::HideShop() {
    // Only the two start-screen objects are switched; the shop headers and panels keep the state
    // ShowShop or ShowRegularShop gave them.
    Show(UIStartTurnOff, true);
    Show(UIStartTurnOn, false);
}

void pointsManager::ActivateScoreOnGamePlay() {
    Show(UIStartTurnOn, false);
}
void pointsManager::DeactivateScoreOnGamePlay() {
    Show(UIStartTurnOn, false);
}

void pointsManager::GameOver() {
    Show(UIStartTurnOn, true);
    SetText(Totalpoints1txt, std::to_string(CurrentPoints()));
    SetText(Totalpoints2txt, std::to_string(CurrentPoints()));
}

// [Upgrade panel] -------------------------------------------------------------------------

int pointsManager::CurrentPoints() {
    return std::max(save::CurrentPointsTotal.Get(), 0);
}
void pointsManager::SetCurrentPoints(int points) {
    // A negative total is raised to 0 here, because a Set outside the key's range would be logged
    // as a mistake.
    save::CurrentPointsTotal.Set(std::max(points, 0));
}

float pointsManager::ForceValue(int step) const {
    return StepValue(DragForceValue, DragForceAdditionFactor, save::CurrentPlayerDragForceTotal.Get(), step);
}
float pointsManager::AmountValue(int step) const {
    return StepValue(DragForceAmount, DragAmountAdditionFactor, save::CurrentPlayerDragAmountTotal.Get(),
                     step);
}
int pointsManager::ForceCost(int step) const {
    return StepCost(PointDragForce, DragForceCostFactor, save::CurrentPlayerDragForceCost.Get(), step);
}
int pointsManager::AmountCost(int step) const {
    return StepCost(PointDragAmount, DragAmountCostFactor, save::CurrentPlayerDragAmountCost.Get(), step);
}

void pointsManager::OnPressedDragForce() {
    Show(DragForcePanel, true);
    Show(DragAmountPanel, false);
}

void pointsManager::OnPressedDragAmount() {
    Show(DragForcePanel, false);
    Show(DragAmountPanel, true);
}

bool pointsManager::Upgrade(const Track& t) {
    const int next = std::max(t.index.Get(), 0) + 1;
    const int cost = StepCost(t.costs, t.costStep, t.cost.Get(), next);
    // Having exactly the cost is enough. Nothing has been written yet, so a refused upgrade leaves
    // the pool and the track as they were.
    if (CurrentPoints() < cost) return false;
    // Worked out before the writes below, since past the table it adds to the value still saved
    // for the current step.
    const float value = StepValue(t.values, t.valueStep, t.value.Get(), next);
    // Remembered now because the group below moves the tutorial on to 2, and the callback
    // afterwards still has to know.
    const bool tutorialStep = save::ShopTutActivated.Get() == 1;
    {
        // The pool, the step and its value move together.
        PlayerPrefs::Batch together;
        if (tutorialStep) save::ShopTutActivated.Set(2);
        SetCurrentPoints(CurrentPoints() - cost);
        // Index, cost and value have to describe the same step: past the tables the next step is
        // built from the saved cost and value. From step 3 at cost 40, with a factor of 10, buying
        // step 4 saves 4 and 50.
        t.index.Set(next);
        t.cost.Set(cost);
        t.value.Set(value);
    }
    if (tutorialStep && onShopTutorialStep) onShopTutorialStep();
    SetUpUpGrade();
    Spawn(starEffect, PowerTransform.Get());
    return true;
}

void pointsManager::UpgradeDragForce() {
    Upgrade(Force());
}

void pointsManager::UpgradeDragAmount() {
    if (Upgrade(Amount())) return;
    // Short of points: offer the cheaper next step for a video (the amount step on a tie).
    const int forceCost = ForceCost(std::max(save::CurrentUpgardeDragForceIndex.Get(), 0) + 1);
    const int amountCost = AmountCost(std::max(save::CurrentUpgardeDragAmountIndex.Get(), 0) + 1);
    // The offer is the whole price of the cheaper step, not the shortfall. With 10 points and next
    // steps at 40 and 60 it is 40, and WatchRVPoint brings the pool to 50, enough for the step at
    // 40.
    RVPoints = std::min(forceCost, amountCost);
    Show(RewrdPointbtn, true);
    SetText(RewrdPointtext, std::to_string(RVPoints));
}

void pointsManager::WatchRVPoint() {
    Show(RewrdPointbtn, false);
    SetCurrentPoints(SaturatingSum(CurrentPoints(), RVPoints));
    UpdatePoints();
}

void pointsManager::UpdatePoints() {
    SetUpUpGrade();
}

void pointsManager::SetUpUpGrade() {
    const int pool = CurrentPoints();
    SetText(Totalpoints1txt, std::to_string(pool));
    SetText(Totalpoints2txt, std::to_string(pool));
    const int force = std::max(save::CurrentUpgardeDragForceIndex.Get(), 0);
    const int amount = std::max(save::CurrentUpgardeDragAmountIndex.Get(), 0);
    // Steps are saved from 0 but shown from 1, so a track without upgrades reads as 1.
    SetText(currentPowertext, std::to_string(force + 1));
    SetText(currentDefencetext, std::to_string(amount + 1));
    SetText(CurrentDragForcetext, Number(save::CurrentPlayerDragForceTotal.Get()));
    SetText(NextDragForcetext, Number(ForceValue(force + 1)));
    SetText(CurrentDragAmounttext, Number(save::CurrentPlayerDragAmountTotal.Get()));
    SetText(NextDragAmounttext, Number(AmountValue(amount + 1)));
    SetText(RequireAmountForNExtDragforcetext, std::to_string(ForceCost(force + 1)));
    SetText(RequireAmountForNextDragAmounttext, std::to_string(AmountCost(amount + 1)));
}

bool pointsManager::IsNotificationEnable() const {
    const int pool = CurrentPoints();
    // Uses the same next step and cost as Upgrade, so the notification shows exactly when at least
    // one track can be bought.
    return pool >= ForceCost(std::max(save::CurrentUpgardeDragForceIndex.Get(), 0) + 1) ||
           pool >= AmountCost(std::max(save::CurrentUpgardeDragAmountIndex.Get(), 0) + 1);
}

void pointsManager::AddPoints(int points) {
    CurrentRoundPoints = SaturatingSum(CurrentRoundPoints, points);
}

void pointsManager::AddPointsBasedOnLevel(int level) {
    // Has to come first: with an empty table the clamp's upper bound would be -1, below its lower
    // bound.
    if (point.empty()) return;
    // The level is used directly as the index, and levels past the table take its last entry: with
    // ten entries, level 12 reads entry 9.
    AddPoints(point[size_t(std::clamp(level, 0, int(point.size()) - 1))]);
}

void pointsManager::AddExtraSharkPoints() {
    AddPoints(ExtraSharkPoints);
}

void pointsManager::ResetRoundPoints() {
    CurrentRoundPoints = 0;
}

void pointsManager::AddToAllPoints() {
    SetCurrentPoints(SaturatingSum(CurrentPoints(), CurrentRoundPoints));
    // Keeps the banked amount readable after the counter is cleared. Clearing it means a second
    // call adds nothing to the pool, though it also sets roundPoints to 0.
    roundPoints = CurrentRoundPoints;
    CurrentRoundPoints = 0;
}

void pointsManager::GiveTheStartingPoints() {
    // Adds to the pool on every call and keeps no record of it, so the caller decides when a
    // player gets these points.
    SetCurrentPoints(SaturatingSum(CurrentPoints(), DefualtStartPoints));
}

void pointsManager::OnPressedLevelUp2() {
    Spawn(CongratesEffect, nullptr);
}

void pointsManager::Spawn(const std::string& prefab, GameObject* at) {
    // Without an object to spawn at, the effect appears at the world origin, as OnPressedLevelUp2
    // asks for by passing null.
    const Vec3 where = at ? at->transform().position() : Vec3(0.f);
    scene().Instantiate(prefab, where, QuatIdentity());
}

}  // namespace pf
