#pragma once
// What the round flow asks of the screens around it: the offer after a won round that
// did not complete the level, the continue after a completed level, the quit after a
// lost round, and the gameplay screen when a level's first round is built. The screens
// answer through GameManager (NextRoundTransition, QuitLevel, AnswerExtraPawn) and end
// every level with a reload of the game scene. The screens install themselves while
// they live; the direct match entry installs its own; with none installed the offers wait.

namespace pf {

class LevelOffers {
  public:
    virtual ~LevelOffers() = default;
    virtual void OfferNextRound() {}
    virtual void OfferContinue() {}
    virtual void OfferQuit() {}
    // The level's first round is being built on its island.
    virtual void ShowGameplay() {}
    // A pawn for a rewarded video before the next round; answered with
    // GameManager::AnswerExtraPawn. Offered only while a video is available.
    virtual bool RewardedVideoAvailable() const { return false; }
    virtual void OfferExtraPawn() {}
    // A granted second chance starts: the loss screen goes, play shows again (a revive
    // also runs the camera's after-round move). The banner shows while a shot rewinds.
    virtual void SecondChanceStarts(bool /*revive*/) {}
    virtual void ShowRewindBanner(bool /*on*/) {}

    static LevelOffers& Get();
    static void Install(LevelOffers* offers);  // null puts the silent default back
};

}  // namespace pf
