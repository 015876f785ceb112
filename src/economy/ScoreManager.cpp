/*
 * Moves coins from a won round into the level's tally and from there into the saved balance, and
 * writes the counters on screen. A won round goes through WinPoinsCount, which on the last round
 * adds its coins, tops up the tally, raises the saved level and pays; a lost level pays half
 * through GameOverCoinUpdate. Both paths share the tally's isTallyPaid flag, which stops a second
 * pay-in, so whatever changes the amount must run before PayTally. The sequences that pay do so
 * before their first wait.
 */
#include "economy/ScoreManager.h"

#include <algorithm>
#include <cstdint>

#include "economy/DataHandler.h"
#include "economy/GameTrace.h"
#include "economy/SaturatingSum.h"
#include "economy/SaveKeys.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Text.h"

namespace pf {

namespace {

void SetText(const Ref<ui::Text>& text, const std::string& value) {
    if (ui::Text* t = text.Get()) t->text = value;
}

void Trigger(const Ref<ui::Animator>& animator, const char* trigger) {
    if (ui::Animator* a = animator.Get()) a->SetTrigger(trigger);
}

}  // namespace

void ScoreManager::Awake() {
    if (!Instance) Instance = this;
    tally->CurrentLevel = CurrentLevel();
}

// Keeps a pointer, not a copy, so the record has to outlive its use here. Coins in the previous
// record are not carried over.
void ScoreManager::UseTally(CoinTally& record) {
    tally = &record;
    tally->CurrentLevel = CurrentLevel();
}

void ScoreManager::Start() {
    // A snapshot: raising the level in WinPoinsCount does not update it.
    Level = CurrentLevel();
}

void ScoreManager::OnEnable() {
    SetWinCount();
}

void ScoreManager::OnDestroy() {
    // A second manager does not take over Instance in Awake, so destroying it must not clear the
    // first one's entry.
    if (Instance == this) Instance = nullptr;
}

// [Saved progress] ------------------------------------------------------------------------

int ScoreManager::CurrentLevel() const {
    return std::clamp(testLevel ? testL : save::CurrentLevel.Get(), 1, MAX_LEVEL);
}

void ScoreManager::SetCurrentLevel(int level) {
    // Allows one past the cap, as WinPoinsCount does after level 500. CurrentLevel still reads 501
    // as 500, and CapLevel writes it back as 500.
    save::CurrentLevel.Set(std::clamp(level, 1, MAX_LEVEL + 1));
}

void ScoreManager::CapLevel() {
    const int stored = save::CurrentLevel.Get();
    if (stored < 1 || stored > MAX_LEVEL) save::CurrentLevel.Set(std::clamp(stored, 1, MAX_LEVEL));
}

int ScoreManager::WinCount() {
    return std::max(save::WinCount.Get(), 0);
}

void ScoreManager::AddWinCount() {
    save::WinCount.Set(SaturatingSum(WinCount(), 1));
}

// [Level completion] ----------------------------------------------------------------------

bool ScoreManager::WinPoinsCount(int roundsInLevel) { return WinPoinsCount(tally->LevelContinuouslyWin + 1, roundsInLevel); }

bool ScoreManager::WinPoinsCount(int roundsWon, int roundsInLevel) {
    CoinTally& t = *tally;
    ShowBalance(coinText);
    t.LevelContinuouslyWin = roundsWon;
    // With three rounds in the level, wins 1 and 2 return here with level and balance untouched;
    // win 3 goes on.
    if (t.LevelContinuouslyWin < roundsInLevel) {
        t.isContinuousLevelUp = false;
        return false;
    }
    // The level is complete: its last round joins the tally, and the new level and the
    // coins are saved together, before any screen can be left.
    AddDiamondToTotalDiamond();
    // Has to follow the last round's coins, so that it measures the full tally, and precede the
    // payment, because a paid tally is no longer raised.
    FirstLevelTopUp();
    // Read from the store and not through CurrentLevel(), so a designer's test level is not
    // written back as progress.
    const int stored = std::clamp(save::CurrentLevel.Get(), 1, MAX_LEVEL);
    {
        PlayerPrefs::Batch together;
        save::CurrentLevel.Set(stored + 1);
        PayTally("level", t.CurrentTotalDiamonds);
    }
    t.LevelContinuouslyWin = 0;
    t.isContinuousLevelUp = true;
    return true;
}

// [Tally] ---------------------------------------------------------------------------------

void ScoreManager::AddDiamondToTotalDiamond() {
    CoinTally& t = *tally;
    if (t.isTallyPaid) return;
    // The product is formed in 64 bits so that it cannot overflow before the sum saturates. 12
    // coins with a multiplier of 3 add 36.
    t.CurrentTotalDiamonds =
        SaturatingSum(t.CurrentTotalDiamonds, int64_t(t.CurrentRoundDiamond) * t.DiamondBonusMultiplier);
}

void ScoreManager::coinValueDirectForAdding() {
    const int total = tally->CurrentTotalDiamonds;
    SetText(coinRewardText, "+ " + std::to_string(total));
    SetText(coinRewardTextContinue, std::to_string(total) + coinRewardTextContinueString);
}

void ScoreManager::FirstLevelTopUp() {
    CoinTally& t = *tally;
    if (t.isTallyPaid || !t.isFirstLevel) return;
    const int balance = DataHandler::DiamondValue();
    // With a balance of 5 and a tally of 8 the tally becomes 15, so paying it gives 20. A tally
    // already at 15 stays, so a repeat call changes nothing.
    if (balance < 20 && t.CurrentTotalDiamonds < 20 - balance) t.CurrentTotalDiamonds = 20 - balance;
}

void ScoreManager::CoinValueSetUpDirect() {
    FirstLevelTopUp();
    coinValueDirectForAdding();
    ShowBalance(coinText);
}

void ScoreManager::GameOverCoinValueSetUpDirect() {
    // Halves in integers exactly as GameOverCoinUpdate does, so the text matches the payment: a
    // tally of 7 shows 3.
    SetText(coinRewardText, "+ " + std::to_string(tally->CurrentTotalDiamonds / 2));
    ShowBalance(coinText);
}

void ScoreManager::SaveAutomaticData() {
    PayTally("level", tally->CurrentTotalDiamonds);
}

void ScoreManager::PayTally(const char* why, int amount) {
    if (tally->isTallyPaid) return;
    // Closes the whole tally even when the amount is only half of it, so the rest cannot be paid
    // later.
    tally->isTallyPaid = true;
    Pay(why, amount);
}

void ScoreManager::Pay(const char* why, int amount) {
    const int balance = DataHandler::AddDiamonds(amount);
    GameTrace::Emit("pay", {{"why", why}, {"amount", amount}, {"balance", balance}});
}

void ScoreManager::ShowBalance(Ref<ui::Text>& text) {
    SetText(text, std::to_string(DataHandler::DiamondValue()));
}

Sequence ScoreManager::CoinAnim() {
    SetText(coinText, std::to_string(tally->coinforDisplay));
    Trigger(coinAnimator, "Enable");
    co_await Wait(1);
    ShowBalance(coinText);
}

Sequence ScoreManager::CoinDoubleAnim() {
    // The tally is paid a second time; the first payment came with the level-up.
    CoinTally& t = *tally;
    // Uses Pay because PayTally refuses a closed tally. It must come before the doubling: a tally
    // of 40 pays 40 more and then shows 80.
    Pay("double", t.CurrentTotalDiamonds);
    t.CurrentTotalDiamonds = SaturatingSum(t.CurrentTotalDiamonds, t.CurrentTotalDiamonds);
    co_await Wait(doubleCoinAnimDelay);
    if (ui::Animator* a = CoinUpDown.Get()) a->SetBool("Single", false);
    co_await Wait(doubleCoinDelay);
    SetText(coinRewardText, "+ " + std::to_string(t.CurrentTotalDiamonds));
    SetText(coinText, std::to_string(t.coinforDisplay));
    co_await Wait(doubleCoinAnimGettingDelay);
}

Sequence ScoreManager::GameOverCoinUpdate() {
    CoinTally& t = *tally;
    if (t.CurrentTotalDiamonds <= 0 || t.isTallyPaid) co_return;
    // Paid before the counter moves: leaving the screen early must not lose it.
    const int before = DataHandler::DiamondValue();
    PayTally("quit", t.CurrentTotalDiamonds / 2);
    // The counter starts from the old balance although the new one is already saved: with 100 and
    // a tally of 7 it shows 100, then 103 after the wait.
    SetText(coinText, std::to_string(before));
    Trigger(coinAnimator, "Enable");
    co_await Wait(1);
    ShowBalance(coinText);
}

Sequence ScoreManager::ExtraCoinHomeAnimation(int point) {
    Pay("extra", point);
    Trigger(coinExtraHomeAnimator, "Enable");
    ShowBalance(coinText);
    co_await Wait(1);
    ShowBalance(StartScreencoinText);
    ShowBalance(ShopScreenScreencoinText);
}

Sequence ScoreManager::ExtraCoinShopAnimation(int point) {
    Pay("extra", point);
    Trigger(coinExtraShopAnimator, "Enable");
    co_await Wait(1);
    ShowBalance(StartScreencoinText);
    ShowBalance(ShopScreenScreencoinText);
    ShowBalance(coinText);
}

void ScoreManager::SetWinCount() {
    SetText(WinCountText, std::to_string(WinCount()));
}

// [Look-ups] ------------------------------------------------------------------------------

int ScoreManager::GiveMECoinValue(int level) const {
    int value = 0;
    // The last matching row wins, not the highest levelIndex, so the rows must be in ascending
    // order. With 50 coins from level 1 and 80 from level 10, level 7 gives 50; a level below
    // every row gives 0.
    for (const DiamonbyRVLevel& row : diamondSetup)
        if (row.levelIndex <= level) value = row.coinValue;
    return value;
}

}  // namespace pf
