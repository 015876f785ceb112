#pragma once
// The player's level, round wins and the coins of the level being played: the tally,
// how it reaches the balance, and the counters that show it.
//
// Every coin that reaches the balance is reported on the trace as `pay` (why, amount,
// balance after). A pay-in is saved in the same step as what earns it: completing a
// level raises the level and pays the tally in one group of writes, and leaving a lost
// level pays its half at once, before any counter animates, so a process killed at any
// moment loses neither. Once paid, the tally is closed: it takes no more coins and the
// later display steps only show it.

#include <string>
#include <vector>

#include "economy/CoinTally.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace pf {

namespace ui {
class Animator;
class Text;
}  // namespace ui

// Coins of a rewarded video by level: the last row whose levelIndex is not above the level.
struct DiamonbyRVLevel {
    std::string About;
    int levelIndex = 0;
    int coinValue = 0;
};

class ScoreManager : public Component {
  public:
    static inline ScoreManager* Instance = nullptr;
    static constexpr int MAX_LEVEL = 500;

    // The level's tally: the match-wide record when a match runs, else one of our own.
    CoinTally* tally = &ownTally_;
    // Works on `record` from now on and copies the saved level into it, as at creation.
    void UseTally(CoinTally& record);

    // [Display]
    Ref<ui::Text> coinText, StartScreencoinText, ShopScreenScreencoinText;
    Ref<ui::Text> coinRewardText, coinRewardTextContinue, WinCountText;
    std::string coinRewardTextContinueString;
    Ref<ui::Animator> coinAnimator, coinExtraHomeAnimator, coinExtraShopAnimator;
    Ref<ui::Animator> CoinUpDown;  // the level-end screen's counter ("Single")

    int Level = 1;
    float doubleCoinAnimDelay = 0.5f;
    float doubleCoinDelay = 0.5f;
    float doubleCoinAnimGettingDelay = 0.5f;
    float doubleCoinAnimGettingAfterDelay = 1;
    // Designer's override of the level read (the store is still written).
    bool testLevel = false;
    int testL = 1;

    std::vector<DiamonbyRVLevel> diamondSetup;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

    // [Saved progress] The level reads as 1..MAX_LEVEL whatever is stored.
    int CurrentLevel() const;
    void SetCurrentLevel(int level);
    // Writes back a stored level outside 1..MAX_LEVEL as the nearest of them.
    void CapLevel();
    static int WinCount();
    static void AddWinCount();

    // [Level completion] Called when the player has won a round, once the round's coins
    // are counted. Returns true when that round completed the level: then the level has
    // been raised and the tally paid in; the caller starts the level-win sequence.
    bool WinPoinsCount(int roundsInLevel);
    // The same with the level's round wins counted by the caller: the level's win count
    // becomes `roundsWon`, so the two counts cannot drift apart.
    bool WinPoinsCount(int roundsWon, int roundsInLevel);

    // [Tally]
    void AddDiamondToTotalDiamond();
    void coinValueDirectForAdding();
    void CoinValueSetUpDirect();
    void GameOverCoinValueSetUpDirect();
    // The completed level's pay-in, when WinPoinsCount has not already made it.
    void SaveAutomaticData();
    Sequence CoinAnim();
    Sequence CoinDoubleAnim();
    Sequence GameOverCoinUpdate();
    Sequence ExtraCoinHomeAnimation(int point);
    Sequence ExtraCoinShopAnimation(int point);
    void SetWinCount();

    // [Look-ups]
    int GiveMECoinValue(int level) const;

  private:
    // Raises the tally so the balance reaches at least 20 on the first level.
    void FirstLevelTopUp();
    // Pays the tally (or part of it) into the balance once, closes the tally and reports it.
    void PayTally(const char* why, int amount);
    // Adds coins to the balance and reports it.
    static void Pay(const char* why, int amount);
    void ShowBalance(Ref<ui::Text>& text);

    CoinTally ownTally_;
};

}  // namespace pf
