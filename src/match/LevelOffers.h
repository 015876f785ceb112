#pragma once
// What the round flow asks of the screens around it: the offer after a won round that
// did not complete the level, the continue after a completed level, the quit after a
// lost round, and the reload of the game scene that ends every level. The screens
// answer through GameManager (NextRoundTransition, ContinueLevel, QuitLevel,
// AnswerExtraPawn). Until
// they are built, whoever runs the game installs an implementation; with none
// installed the offers wait.

namespace pf {

class LevelOffers {
  public:
    virtual ~LevelOffers() = default;
    virtual void OfferNextRound() {}
    virtual void OfferContinue() {}
    virtual void OfferQuit() {}
    virtual void ReloadGameScene() {}
    // A pawn for a rewarded video before the next round; answered with
    // GameManager::AnswerExtraPawn. Offered only while a video is available.
    virtual bool RewardedVideoAvailable() const { return false; }
    virtual void OfferExtraPawn() {}

    static LevelOffers& Get();
    static void Install(LevelOffers* offers);  // null puts the silent default back
};

}  // namespace pf
