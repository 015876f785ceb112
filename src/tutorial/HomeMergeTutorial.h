#pragma once
// The home-board tutorial after the first level: buy a pawn (phase 1), merge two pawns
// (phase 2), start the next battle (phase 3). Each phase shows the overlay with a pointer
// on its one control and hides the others; the flags below are what the screens show.
// The phase reached is saved ("isHomeTuteOnemerge"), so a restart resumes it, and it ends
// for good (4) when play is pressed.
//
// A phase whose step cannot be done (no coins for a pawn and no pair to merge, or a full
// board with no pair) would leave the player with the play button hidden: the tutorial
// ends instead. Switched off, it cancels what it still had pending, so the saved phase
// never goes back from done.

#include "engine/core/Component.h"

namespace pf {

class HomeMergeTutorial : public Component {
  public:
    static inline HomeMergeTutorial* Instance = nullptr;

    // What shows: the overlay, the three pointers, and the two buttons it may hide.
    bool TutorialCanvas = false;
    bool PawnButtonObject = false;   // pointer on the buy-pawn button
    bool PawnMergeObject = false;    // pointer showing the merge drag
    bool StartButtonObject = false;  // pointer on the play button
    bool BattleButton = true;        // the play button
    bool Shopicon = true;            // the shop button
    bool isTutorialStart = false;    // a phase is running
    float DelayTute1 = 0.5f, DelayTute2 = 0.5f;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // The phase the home opens in (1, 2 or 3).
    void StartPhase(int phase);
    void StartTutorialPhase1();
    void StartTutorialPhase2();
    void StartTutorialPhase3();
    void TurnOffAll();

    // The board's calls: a pawn bought, two pawns merged.
    void OnPawnBought();
    void OnPawnsMerged();
    int phase() const { return phase_; }  // the phase showing (0 none)

  private:
    Sequence Phase2();
    Sequence Phase3();
    void Pending(Sequence s);
    // The step of the phase showing can still be done on this board with these coins.
    bool StepPossible() const;

    int phase_ = 0;
    bool off_ = false;  // ended: nothing pending may show or save again
    SequenceHandle pending_{};
    bool waiting_ = false;  // a phase is on its way
};

}  // namespace pf
