#pragma once
// What the round flow asks of the screens around it: the offer after a won round that
// did not complete the level, the continue after a completed level, the quit after a
// lost round, and the reload of the game scene that ends every level. The screens
// answer through GameManager (NextRoundTransition, ContinueLevel, QuitLevel). Until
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

    static LevelOffers& Get();
    static void Install(LevelOffers* offers);  // null puts the silent default back
};

}  // namespace pf
