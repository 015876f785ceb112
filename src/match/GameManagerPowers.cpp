// The sword and the shield, the power shot and slow motion.

#include <algorithm>

#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "match/MatchEvents.h"
#include "match/MatchHooks.h"
#include "match/PowerShootBreak.h"
#include "pieces/OpponentAI.h"
#include "pieces/PlayerController.h"

namespace pf {

bool GameManager::PowersSwitchedOn() {
    return save::SelectedBoosterIndex.Get() != 0;
}

// The test changes nothing, so it can be asked freely. StartSwordPower asks it again before it
// spends stock.
bool GameManager::CanStartSword() const {
    return PowersSwitchedOn() && CurrentGamestatus == GameStatus::Playing && Globals.isSwordPowerAvailable &&
           !Globals.isSwordPower && !Globals.isSwordPowerUsedForThisLevel &&
           save::totalSwordAmount.Get() >= 1 && currentPlayerTurn == 1 && !isAITurn &&
           !Globals.isplayerturnover;
}

// A computer side k takes its turn as k + 2, so side 0 is turn 2 and the test is for 2 or more.
// The null test on the opponent must come before shotLaunched is read, and StartShieldPower relies
// on it when it uses OpponentAI::Instance without a test of its own.
bool GameManager::CanStartShield() const {
    const OpponentAI* ai = OpponentAI::Instance;
    return PowersSwitchedOn() && CurrentGamestatus == GameStatus::Playing && Globals.isShieldPowerAvailable &&
           !Globals.isShieldPower && !Globals.isShieldPowerUsedForThisLevel &&
           save::totalShielAmount.Get() >= 1 && currentPlayerTurn >= 2 && ai && !ai->shotLaunched;
}

void GameManager::EmitPower(const char* what, bool on) {
    // The stock is read when the event is sent. The start methods take one first, so starting with
    // 3 in stock reports 2. A name other than "sword" reports the shield's stock.
    const int stock =
        std::string(what) == "sword" ? save::totalSwordAmount.Get() : save::totalShielAmount.Get();
    MatchEvents::Emit("power",
                      {{"what", what}, {"on", on}, {"stock", stock}, {"timeScale", Time::timeScale}});
}

bool GameManager::StartSwordPower(int powerIndex) {
    if (!CanStartSword()) return false;
    save::totalSwordAmount.Add(-1);
    // The turn-off methods below leave this flag set, so a second start in the same level is
    // refused even after the sword has gone off.
    Globals.isSwordPowerUsedForThisLevel = true;
    Globals.activatedPowers += 1;
    Globals.isSwordPower = true;
    for (auto* p : PlayerPieces()) p->TurnonPower(powerIndex);
    EmitPower("sword", true);
    return true;
}

bool GameManager::StartShieldPower(int powerIndex) {
    if (!CanStartShield()) return false;
    // The computer stops waiting for a shield: it shoots into it.
    OpponentAI::Instance->isShieldDelayComplete = true;
    save::totalShielAmount.Add(-1);
    Globals.isShieldPowerUsedForThisLevel = true;
    Globals.activatedPowers += 1;
    Globals.isShieldPower = true;
    for (auto* p : PlayerPieces()) p->TurnonPower(powerIndex);
    EmitPower("shield", true);
    return true;
}

void GameManager::TurnOffSwordAfterPlayerTurn() {
    // The turn has passed: whatever the armed piece is doing, its shot is over.
    EndSwordShot();
    // This call comes before the early return, so the hook hears of the turn's end even when no
    // sword was on.
    MatchHooks::Get().TurnOffPowers(1);
    if (!PowersSwitchedOn() || !Globals.isSwordPower) return;
    Globals.isSwordPower = false;
    Globals.activatedPowers = std::max(Globals.activatedPowers - 1, 0);
    for (auto* p : PlayerPieces()) p->TurnOffPowers(1);
    EmitPower("sword", false);
}

void GameManager::TurnoffShieldAfterAITurn() {
    MatchHooks::Get().TurnOffPowers(0);
    if (!PowersSwitchedOn() || !Globals.isShieldPower) return;
    Globals.isShieldPower = false;
    Globals.activatedPowers = std::max(Globals.activatedPowers - 1, 0);
    for (auto* p : PlayerPieces()) p->TurnOffPowers(0);
    EmitPower("shield", false);
}

void GameManager::TurnOffPowers() {
    EndSwordShot();
    // The flags are copied before they are cleared, so an "off" event goes out just for a power
    // that was on. There is no PowersSwitchedOn test here, so a power still on after the switch
    // went to 0 is cleared too.
    const bool sword = Globals.isSwordPower, shield = Globals.isShieldPower;
    Globals.activatedPowers = 0;
    Globals.isSwordPower = false;
    Globals.isShieldPower = false;
    for (auto* p : PlayerPieces()) p->TurnOffPowers();
    if (sword) EmitPower("sword", false);
    if (shield) EmitPower("shield", false);
}

void GameManager::PowerShootActivated() {
    if (!PowersSwitchedOn()) return;
    for (auto* p : PlayerPieces()) p->OnShootPowerActivated();
}

void GameManager::PowerShootDeActivated() {
    for (auto* p : PlayerPieces())
        if (p->isPowerdhot) p->BackToOrignal();
}

// [SECTION] The sword's shot -------------------------------------------------------

void GameManager::SwordShotLaunched(PlayerController* piece) {
    // A second launch must end the first one's sequence, or that one would bring normal time back
    // in the middle of the new shot.
    if (swordShot_) StopSequence(swordShot_);
    swordSlowMotion_ = true;
    Time::timeScale = SlowMotion;
    swordShot_ = StartSequence(SwordShotEnd(Ref<PlayerController>(piece)));
}

Sequence GameManager::SwordShotEnd(Ref<PlayerController> piece) {
    co_await Wait(0.4f);
    // A piece that fell out, was hidden or destroyed has no rest to wait for.
    while (piece && !piece->leftPlay && piece->gameObject().activeInHierarchy() && !piece->IsResting())
        co_await Wait(Time::deltaTime * 2);
    co_await Wait(PowerShootBreak::Instance ? PowerShootBreak::Instance->AiTurnBackToorignalDelay : 0.5f);
    // The handle is emptied first because EndSwordShot stops whatever it holds, and here that
    // would be the very sequence making the call.
    swordShot_ = {};
    EndSwordShot();
}

void GameManager::EndSwordShot() {
    if (swordShot_) StopSequence(swordShot_);
    swordShot_ = {};
    for (auto* p : PlayerPieces()) p->isSwordPowerdhot = false;
    // The time scale is reset only if the sword's shot set it. TurnOffSwordAfterPlayerTurn comes
    // through here without a sword as well, and would otherwise cut short a slow motion started
    // elsewhere.
    if (swordSlowMotion_) Time::timeScale = 1;
    swordSlowMotion_ = false;
}

// [SECTION] Slow motion ------------------------------------------------------------

void GameManager::StartSlowMotion() {
    // Dropping the pending end restarts the count: with a timeout of 4, a second call at 3 on the
    // timer moves the end from 4 to 7.
    CancelInvoke("EndSlowMotion");
    Time::timeScale = SlomotonIntensity;
    Invoke("EndSlowMotion", SlowMotionTimeOut, [this] { EndSlowMotion(); });
}

void GameManager::EndSlowMotion() {
    Time::timeScale = 1;
}

// It works as StartSlowMotion does, but under its own invoke name, so starting one does not cancel
// the other's pending end.
void GameManager::ODStartSlowMotion() {
    CancelInvoke("ODEndSlowMotion");
    Time::timeScale = ODSlomotonIntensity;
    Invoke("ODEndSlowMotion", ODSlowMotionTimeOut, [this] { ODEndSlowMotion(); });
}

void GameManager::ODEndSlowMotion() {
    Time::timeScale = 1;
}

}  // namespace pf
