#pragma once
// The round stars: the computer's round wins (and the player's, when the presentation
// counts them) shown as up to two stars each, for the whole run until play is pressed.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace pf {

class GameObject;

class RoundTrophyAnimation : public Component {
  public:
    static inline RoundTrophyAnimation* Instance = nullptr;

    Ref<GameObject> PlayerStar, PlayerStar1, AIStar, AIStar1;
    Ref<GameObject> PlayerMainParent, AI1MainParent, VSGameobject;
    float starDelayForPlayer = 0.5f, starDelayForPlayer1 = 0.5f, starDelayForAI = 0.5f,
          starDelayForAI1 = 0.5f;
    int playerWinCount = 0;
    int AIWinCount = 0;

    void Awake() override;
    void OnDestroy() override;

    void WinAIRoundMatch();
    void WinPlayerRoundMatch();
    // Play pressed: the stars go and both counts start again.
    void DummyOnEnableG2();
    void DummyOnEnable();

  private:
    void ShowLater(const Ref<GameObject>& star, float delay, const char* name);
};

}  // namespace pf
