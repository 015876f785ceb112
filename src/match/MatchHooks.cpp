/*
 * Routes the match's calls through one global pointer, which starts at a plain default object and
 * can be swapped for an installed subclass. The defaults that do work reach the live match
 * controller or shot recorder, the saved values, the piece tables and analytics.
 */
#include "match/MatchHooks.h"

#include <algorithm>

#include "economy/SaveKeys.h"
#include "match/GameManager.h"
#include "match/Shoot3DManager.h"
#include "pieces/PieceTables.h"
#include "services/Analytics.h"

namespace pf {

namespace {
MatchHooks g_defaults;
// Not owned: an installed object must outlive its use here, or be replaced with Install(nullptr)
// before it is destroyed.
MatchHooks* g_hooks = &g_defaults;
}  // namespace

MatchHooks& MatchHooks::Get() { return *g_hooks; }
void MatchHooks::Install(MatchHooks* hooks) { g_hooks = hooks ? hooks : &g_defaults; }

void MatchHooks::SavePlayersData() {
    // Without a match controller there is nothing to snapshot, so the call does nothing.
    if (GameManager* gm = GameManager::instance) gm->SavePlayersData();
}
void MatchHooks::RefreshItems() {
    if (Shoot3DManager* rec = Shoot3DManager::Instance) rec->RefreshItems();
}
void MatchHooks::StartRecord() {
    if (Shoot3DManager* rec = Shoot3DManager::Instance) rec->StartRecord();
}

int MatchHooks::totalShielAmount() const { return save::totalShielAmount.Get(); }

// A saved 0 reads as level 1 and a saved 612 as 500; the save itself is left unchanged.
int MatchHooks::ScoreCurrentLevel() const { return std::clamp(save::CurrentLevel.Get(), 1, 500); }
void MatchHooks::AddWinCount() { save::WinCount.Add(1); }
int MatchHooks::DiamondValue() const { return save::DiamondValue.Get(); }
int MatchHooks::giveMeKillCoin(int level) const { return PieceTables::At(PieceTables::Get().killCoins, level); }

void MatchHooks::ProgressionEvent(const std::string& status, const std::string& text) {
    Analytics::Progression(status, text);
}

}  // namespace pf
