/*
 * Carries a bonus course from setup to the reload of the scene. SetUpBonusLevel copies the course
 * data and builds it; Launched opens a shot, and Update waits for the pieces to rest, then
 * rebuilds the course for another try or settles it. Settling leads through timed sequences to
 * GameOver, which saves and pays, and on to the buttons and Leave. The flags settled_, doubled_
 * and isCollected let each of these steps happen once; setup does not reset them, so it expects a
 * manager that has not settled yet.
 */
#include "bonus/BonusMapManager.h"

#include <algorithm>
#include <cmath>

#include "bonus/BonusCourse.h"
#include "economy/DataHandler.h"
#include "economy/GameTrace.h"
#include "economy/SaveKeys.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "match/GameManager.h"
#include "match/MatchEvents.h"
#include "match/MatchHooks.h"
#include "pieces/PieceTables.h"
#include "services/AdsService.h"

namespace pf {

namespace {
// A shot is under way for this long before the pieces' rest is looked at: a piece that
// has just been released may not have moved yet.
constexpr float kShotDelay = 0.25f;
constexpr float kLeaveFade = 0.5f;

// Into the balance, reported as every payment is.
void Pay(const char* why, int amount) {
    const int balance = DataHandler::AddDiamonds(amount);
    GameTrace::Emit("pay", {{"why", why}, {"amount", amount}, {"balance", balance}});
}
}  // namespace

void BonusMapManager::Awake() {
    Instance = this;
}

// A newer manager may already have put itself into Instance in its Awake; the check keeps this one
// from wiping it.
void BonusMapManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// A level counts only if a course exists at the same position: with the list {5, 10, 15} and two
// courses, 15 gives -1. Of duplicates the first is found.
int BonusMapManager::IndexOf(int level) const {
    const auto it = std::find(BonusLevelList.begin(), BonusLevelList.end(), level);
    if (it == BonusLevelList.end()) return -1;
    const int index = int(it - BonusLevelList.begin());
    return size_t(index) < BonusLevelData.size() ? index : -1;
}

// GameOver stores 1 after a win or a loss, and an accepted replay puts it back to 0, which makes
// the level pending again.
bool BonusMapManager::Pending(int level) const {
    return IndexOf(level) >= 0 && save::BonusLevelCurrent(level) == 0;
}

float BonusMapManager::SpeedMultiplier(int pieceLevel) const {
    const PieceTables& t = PieceTables::Get();
    const auto& table =
        levelNumber_ > 1 ? t.StoneDetailsBasedOnStoneLevel : t.FirstLevelPlayerStoneDetailsBasedOnStoneLevel;
    return PieceTables::At(table, pieceLevel).SpeedMultiplier;
}

// [Setting up] --------------------------------------------------------------------------

void BonusMapManager::HideResultWidgets() {
    WinParticlesShown = false;
    ContinueShown = false;
    NextTimeShown = false;
    DoubleCoinShown = false;
    TryAgainShown = false;
    CollectedCoinText.clear();
}

void BonusMapManager::SetUpBonusLevel(int index, int levelNumber) {
    if (index < 0 || size_t(index) >= BonusLevelData.size()) return;
    levelNumber_ = levelNumber;
    HideResultWidgets();
    ShotCount = 0;
    label = Label::NewCourse;
    HandShown = true;
    coinBalanceShown = float(DataHandler::DiamondValue());
    // The camera and the course both read this copy, so it comes first. The camera follows before
    // BuildCourse, whose closing zoom takes its goal from the field of view set there.
    CurrentBonusLevelData = BonusLevelData[size_t(index)];
    BonusLevelCameraSetUp();
    BuildCourse();
    Emit("start");
}

void BonusMapManager::BuildCourse() {
    // This ends a running zoom too, so its handle is cleared below and ZoomBy does not try to stop
    // it again. ShotCount is left alone, because a second chance does not give back used shots.
    StopAllSequences();
    zoom_ = {};
    if (!levelparent) levelparent = scene().Create("BonusLevelParent");
    Transform& parent = levelparent->transform();
    // The loop runs over a copy of the child list, since destroying children may change the
    // original.
    for (Transform* child : std::vector<Transform*>(parent.children())) {
        child->gameObject().SetActive(false);
        scene().Destroy(&child->gameObject());
    }
    playerObject.clear();
    collectedCoins = 0;
    PointMultiplier = 1;
    isBonusFinish = false;
    shotRunning_ = false;
    shotDelayComplete_ = false;
    BuildBonusCourse(scene(), parent, CurrentBonusLevelData.BonusMapPrefab, defaultMultiplierl);
    for (const GTransform& at : CurrentBonusLevelData.playersPos)
        playerObject.push_back(BuildBonusPiece(scene(), parent, at, CurrentBonusLevelData.pieceLevel));
    ZoomBy(ZooomOutFOVIncrementBonus, ZooomOutFOVIncrementBonusDelay);
}

void BonusMapManager::SetupSecondChance() {
    HideResultWidgets();
    label = Label::SecondChance;
    // Sent before the rebuild, which zeroes collectedCoins, so the event still carries the coins
    // being lost.
    Emit("second_chance");
    // What the missed shot picked up is lost with it.
    BuildCourse();
}

// [Camera] ------------------------------------------------------------------------------

void BonusMapManager::BonusLevelCameraSetUp() {
    Camera* cam = Camera::main();
    if (!cam) return;
    // The course's camera stands on its own: the rig of the match is not in use here.
    Transform& t = cam->transform();
    if (t.parent()) t.SetParent(nullptr, true);
    t.SetPosition(CurrentBonusLevelData.cameraPosition);
    t.LookAt(CurrentBonusLevelData.cameraLookAt);
    cam->fieldOfView = CurrentBonusLevelData.cameraFOV;
}

void BonusMapManager::ZoomBy(float delta, float delay) {
    // Two zooms at once would pull the field of view towards different goals, so the earlier one
    // is stopped wherever it has got to.
    if (zoom_.id) StopSequence(zoom_);
    zoom_ = StartSequence(Zoom(delta, delay));
}

Sequence BonusMapManager::Zoom(float delta, float delay) {
    Camera* cam = Camera::main();
    if (!cam) co_return;
    // The goal is fixed before the delay and held between 10 and 120 degrees. The camera is
    // fetched again after each wait, as it may have gone in the meantime.
    const float goal = std::clamp(cam->fieldOfView + delta, 10.f, 120.f);
    co_await Wait(delay);
    while ((cam = Camera::main()) && std::abs(cam->fieldOfView - goal) > 0.05f) {
        // At most 0.3 degrees a step, one step per 0.03 seconds: going from 60 to 54 takes 20
        // steps, about 0.6 seconds.
        cam->fieldOfView += std::clamp(goal - cam->fieldOfView, -0.3f, 0.3f);
        co_await Wait(0.03f);
    }
    if (cam) cam->fieldOfView = goal;
}

// [Shots] -------------------------------------------------------------------------------

bool BonusMapManager::AcceptsShot() const {
    const GameManager* g = GameManager::instance;
    return g && g->CurrentGamestatus == GameStatus::Playing && !settled_ && !shotRunning_ && !isCollected;
}

void BonusMapManager::Launched(playerControllerBonus& piece) {
    (void)piece;
    ++ShotCount;
    shotRunning_ = true;
    shotDelayComplete_ = false;
    shotStarted_ = Time::time;
    // A delay callback from an earlier shot carries an older number and is ignored: 3 arriving
    // when shotSerial_ is 4 does not let the new shot end early.
    const int serial = ++shotSerial_;
    ZoomBy(ZooomInFOVIncrementBonus, ZooomInFOVIncrementBonusDelay);
    Invoke("BonusShotDelay", kShotDelay, [this, serial] {
        if (serial == shotSerial_) shotDelayComplete_ = true;
    });
    MatchEvents::Emit("bonus_shot", {{"level", levelNumber_}, {"shot", ShotCount}});
}

void BonusMapManager::Update() {
    if (!shotRunning_ || !shotDelayComplete_ || settled_) return;
    bool rest = true;
    for (const auto& p : playerObject)
        if (p && !p->AtRest(minimumVelocity)) rest = false;
    // A piece that never quite stops (sliding round a wall, rocking on an edge) still ends
    // its shot, so the course always settles.
    if (!rest && Time::time - shotStarted_ < longestShot) return;
    // Cleared before the outcome is chosen, so a shot is judged once and a second chance can
    // accept the next flick.
    shotRunning_ = false;
    for (const auto& p : playerObject)
        if (p) {
            p->isplayerBonusShotComplete = false;
            p->trailShown = false;
        }
    // With shotCount 2, a first miss leaves 1 < 2 and gives a second chance; a second miss fails 2
    // < 2 and settles as a loss. Reaching a pad settles the course even with shots left.
    const bool shotsLeft = ShotCount < CurrentBonusLevelData.shotCount;
    if (isBonusFinish || !shotsLeft)
        CalculateTheDiamonds();
    else
        SetupSecondChance();
}

void BonusMapManager::Collect(int coins, Vec3 at) {
    if (settled_) return;
    collectedCoins += coins;
    (void)at;
    MatchHooks::Get().MediumHaptic();
}

void BonusMapManager::ReachPad(int multiplier, GameObject& piece) {
    if (settled_) return;
    // This marks the win but does not end the shot. Update settles it once the pieces rest, so
    // coins touched after the pad still count.
    isBonusFinish = true;
    if (Rigidbody* body = piece.GetComponent<Rigidbody>()) body->drag = PlayerReachedDrag;
    // With two pads reached in one shot the better one counts.
    PointMultiplier = std::max(PointMultiplier, multiplier);
}

// [Result] ------------------------------------------------------------------------------

void BonusMapManager::CalculateTheDiamonds() {
    // Once: a second piece coming to rest, or a flick in the wait, must not pay again.
    if (settled_) return;
    // Set before the sequence starts: from here on AcceptsShot, Collect and ReachPad refuse, and
    // the total can no longer change under the waits.
    settled_ = true;
    resultSequence_ = StartSequence(SettleSequence());
}

Sequence BonusMapManager::SettleSequence() {
    if (isBonusFinish) {
        // From here collectedCoins is the amount to be paid: 12 coins with a multiplier of 2
        // become 24, shown as "+24" and later paid by GameOver.
        collectedCoins *= PointMultiplier;
        CollectedCoinText = "+" + std::to_string(collectedCoins);
        coinBalanceShown = float(DataHandler::DiamondValue());
        co_await Wait(confettiDelay);
        confettiBursts += 1;
        co_await Wait(FullWinparticledelay);
        WinParticlesShown = true;
        // The remainder makes a win last gameoverDelay like a loss: 3 - 0.5 - 1 leaves 1.5
        // seconds. If the first two waits are already longer, nothing is added.
        co_await Wait(std::max(gameoverDelay - confettiDelay - FullWinparticledelay, 0.f));
    } else {
        CollectedCoinText.clear();
        co_await Wait(gameoverDelay);
    }
    GameOver();
}

void BonusMapManager::GameOver() {
    result_ = isBonusFinish ? Result::Won : Result::Lost;
    if (GameManager* g = GameManager::instance) g->CurrentGamestatus = GameStatus::Over;
    {
        // Played and paid together: a course is never marked played without its coins.
        PlayerPrefs::Batch both;
        save::SetBonusLevelCurrent(levelNumber_, 1);
        if (result_ == Result::Won) Pay("bonus", collectedCoins);
    }
    if (result_ == Result::Won) {
        label = Label::Won;
        coinBalanceShown = float(DataHandler::DiamondValue());
        // SettleSequence ends with the call to GameOver, so replacing its handle here drops
        // nothing that still has to run.
        resultSequence_ = StartSequence(ContinueSequence());
    } else {
        label = Label::Lost;
        resultSequence_ = StartSequence(TryAgainSequence());
    }
    Emit(result_ == Result::Won ? "won" : "lost");
}

Sequence BonusMapManager::ContinueSequence() {
    CollectedCoinText = "+" + std::to_string(collectedCoins);
    if (AdsService::Get().IsRewardedVideoAvailable()) {
        DoubleCoinShown = true;
        TryAgainShown = false;
        ContinueShown = false;
        // While a video is on offer, Continue appears only after this wait; without one it is
        // there at once.
        co_await Wait(ContinueDelay);
        ContinueShown = true;
    } else {
        DoubleCoinShown = false;
        ContinueShown = true;
    }
}

Sequence BonusMapManager::TryAgainSequence() {
    ContinueShown = DoubleCoinShown = NextTimeShown = false;
    // The replay is offered once per bonus level: a replay that is lost again is final.
    if (AdsService::Get().IsRewardedVideoAvailable() && save::BonusLevelRetry(levelNumber_) == 0) {
        TryAgainShown = true;
        co_await Wait(TryAgainDelay);
        NextTimeShown = true;
    } else {
        NextTimeShown = true;
    }
}

void BonusMapManager::ShowRewardForDoubleRequest() {
    if (result_ != Result::Won || doubled_ || isCollected || !DoubleCoinShown) return;
    // The answer may come after this manager is gone, so the callback holds a Ref and checks it
    // before use.
    Ref<BonusMapManager> self = this;
    AdsService::Get().ShowRewardedVideo("Bonus_level_win_double", [self] {
        if (BonusMapManager* m = self.Get()) m->ShowRewardForDoubleResponse();
    });
}

void BonusMapManager::ShowRewardForDoubleResponse() {
    // One doubling per win, whatever the video service calls back.
    if (result_ != Result::Won || doubled_ || isCollected) return;
    doubled_ = true;
    DoubleCoinShown = false;
    TryAgainShown = false;
    ContinueShown = true;
    if (resultSequence_.id) StopSequence(resultSequence_);
    // The win has already paid this amount once, so the same amount is paid again and only then
    // doubled: 24 paid, 24 more, and collectedCoins becomes 48. Doubling first would pay 72 in
    // all.
    Pay("bonus_double", collectedCoins);
    collectedCoins *= 2;
    coinBalanceShown = float(DataHandler::DiamondValue());
    resultSequence_ = StartSequence(DoubleSequence());
    Emit("doubled");
}

Sequence BonusMapManager::DoubleSequence() {
    co_await Wait(doubleCoinAnimDelay);
    co_await Wait(doubleCoinDelay);
    CollectedCoinText = "+" + std::to_string(collectedCoins);
    co_await Wait(doubleCoinAnimGettingAfterDelay);
}

void BonusMapManager::ShowRewardForAnotherChanceRequest() {
    if (result_ != Result::Lost || isCollected || !TryAgainShown || save::BonusLevelRetry(levelNumber_) != 0)
        return;
    Ref<BonusMapManager> self = this;
    AdsService::Get().ShowRewardedVideo("Bonus_level_fail_try", [self] {
        if (BonusMapManager* m = self.Get()) m->ShowRewardForAnotherChanceResponse();
    });
}

void BonusMapManager::ShowRewardForAnotherChanceResponse() {
    if (result_ != Result::Lost || isCollected || save::BonusLevelRetry(levelNumber_) != 0) return;
    // Blocks Continue and a repeated answer, so that Leave is not started twice.
    isCollected = true;
    {
        // The reloaded scene opens this bonus level again, and offers no further replay.
        PlayerPrefs::Batch both;
        save::SetBonusLevelRetry(levelNumber_, 1);
        save::SetBonusLevelCurrent(levelNumber_, 0);
    }
    // Otherwise TryAgainSequence could still turn NextTimeShown on after the widgets have been
    // hidden.
    if (resultSequence_.id) StopSequence(resultSequence_);
    HideResultWidgets();
    Emit("retry");
    StartSequence(Leave(false));
}

void BonusMapManager::OnPressedContinue() {
    if (isCollected || result_ == Result::None || !(ContinueShown || NextTimeShown)) return;
    isCollected = true;
    StartSequence(Leave(true));
}

Sequence BonusMapManager::Leave(bool interstitial) {
    if (interstitial && result_ == Result::Won) {
        // The balance counts up from what it was before the course paid.
        coinBalanceShown = float(DataHandler::DiamondValue() - collectedCoins);
        co_await Wait(coinAnimaionDelay);
        coinBalanceShown = float(DataHandler::DiamondValue());
    }
    if (interstitial) AdsService::Get().ShowInterstitial("Bonus_Continue");
    co_await Wait(kLeaveFade);
    // Calling an empty std::function throws, so without a handler the scene simply stays.
    if (reloadScene) reloadScene();
}

void BonusMapManager::Emit(const char* result) const {
    MatchEvents::Emit("bonus", {{"level", levelNumber_},
                                {"coins", collectedCoins},
                                {"multiplier", PointMultiplier},
                                {"result", result}});
}

}  // namespace pf
