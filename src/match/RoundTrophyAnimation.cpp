/*
 * Counts round wins for the two sides and reveals a star for the first and second win of each
 * after a delay. Both Win methods go through ShowLater, which leaves a pending call behind.
 * DummyOnEnableG2 therefore has to clear the stars, the pending calls and the counts together.
 */
#include "match/RoundTrophyAnimation.h"

#include "engine/core/GameObject.h"
#include "match/MatchHooks.h"

namespace pf {

void RoundTrophyAnimation::Awake() {
    if (!Instance) Instance = this;
}

void RoundTrophyAnimation::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void RoundTrophyAnimation::ShowLater(const Ref<GameObject>& star, float delay, const char* name) {
    // The delayed call holds its own Ref, so a star destroyed in the meantime is skipped while the
    // haptic still plays.
    Ref<GameObject> s = star;
    Invoke(name, delay, [s] {
        if (GameObject* g = s.Get()) g->SetActive(true);
        MatchHooks::Get().MediumHaptic();
    });
}

void RoundTrophyAnimation::WinAIRoundMatch() {
    AIWinCount += 1;
    if (AIWinCount == 1) ShowLater(AIStar, starDelayForAI, "AIStar");
    if (AIWinCount == 2) ShowLater(AIStar1, starDelayForAI1, "AIStar1");
}

void RoundTrophyAnimation::WinPlayerRoundMatch() {
    playerWinCount += 1;
    // A third win still raises the count but matches neither test, so it shows nothing.
    if (playerWinCount == 1) ShowLater(PlayerStar, starDelayForPlayer, "PlayerStar");
    if (playerWinCount == 2) ShowLater(PlayerStar1, starDelayForPlayer1, "PlayerStar1");
}

void RoundTrophyAnimation::DummyOnEnableG2() {
    for (auto* s : {&PlayerStar, &PlayerStar1, &AIStar, &AIStar1})
        if (GameObject* g = s->Get()) g->SetActive(false);
    // Without this, a star still waiting out its delay would appear after the board was cleared.
    CancelInvoke();
    playerWinCount = 0;
    AIWinCount = 0;
}

void RoundTrophyAnimation::DummyOnEnable() {
    for (auto* s : {&PlayerMainParent, &AI1MainParent, &VSGameobject})
        if (GameObject* g = s->Get()) g->SetActive(false);
}

}  // namespace pf
