#pragma once
// The screens and popups and the level-end decisions: the home screen and play, the
// gameplay screen, the next-round popup between won rounds, the win screen with its
// continue and double-reward choices, the level-up reward screen, the reward fill-bar
// popup, the rating popup, the loss screen with its skip, revive and quit choices, the
// extra-pawn and settings popups, and the reload of the game scene that ends every level.
//
// It is what the round flow asks (LevelOffers): it installs itself while it lives.
// Every level-end button acts once per load of the scene; offers that need a video show
// only while AdsService has one, their no-video form otherwise.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "match/LevelOffers.h"
#include "ui/ScreensContent.h"

namespace pf {

class GameObject;
class Fade;
class MatchHud;
class ScreenStack;

namespace ui {
class Animator;
class Image;
class Text;
}  // namespace ui

class ScreenManager : public Component, public LevelOffers, public ScreenTimings {
  public:
    static inline ScreenManager* Instance = nullptr;

    // Screen names on the stack.
    static constexpr const char* kStart = "StartScreen";
    static constexpr const char* kGamePlay = "GamePlayScreen";
    static constexpr const char* kGameOver = "GameOverScreen";
    static constexpr const char* kReward = "RewardScreen";
    static constexpr const char* kReward2 = "Reward2Popup";
    static constexpr const char* kNextRound = "NextRoundPopUp";
    static constexpr const char* kExtraPawn = "additionalPawnPopUp";
    static constexpr const char* kRevive2 = "RevivePopup2";
    static constexpr const char* kRating = "RatingPopUp";
    static constexpr const char* kSettings = "ExtraSetting";
    static constexpr const char* kMatchMaking = "MatchMaking";
    static constexpr const char* kShop = "ShopScreen";

    std::string LevelSkippedString = "Level Skipped";
    static constexpr int kExtraFill = 20;

    // [Flags]
    bool isnextMatch = false;
    bool isnextmatchPrevent = true;
    bool isSkipLevel = false;
    bool isReviveLevel = false;
    bool isDoubleCoinPressed = false;
    bool isOnPressedClaimeReward = false;
    int rewardCount = 0;

    // [Content]
    std::vector<RewardShopItemClass> fillerRewards;
    std::vector<RankedUpDetails> RankUpReward;
    std::string ratingUrl, privacyUrl;

    // [Widgets]
    Ref<ScreenStack> stack;
    Ref<MatchHud> hud;
    Ref<ui::Animator> CoinUpDown, SkippedTextAnimator;
    Ref<ui::Text> SkippedText, levelEndTitle;
    Ref<ui::Image> levelEndRibbon;
    Ref<GameObject> lostIcon;
    Ref<GameObject> RewardFillObject, ExtraFillBtn, ExtraFillNoThanksBtn, Collectbtn, CollectbtnDirect,
        CollectNothanksbtnobject, okBtn, RateObj, ThanksObj;
    Ref<ui::Image> RewardFillerImage;
    Ref<ui::Text> FillerText;
    std::vector<Ref<GameObject>> Reward2Object;

    // The scene has a match: the first screen waits for the match controller's entry.
    bool waitForMatch = false;
    // Loads the game scene again (the program's scene manager); the reload's last step.
    std::function<void()> loadGameScene;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // [Round flow] What the rules ask.
    void OfferNextRound() override;
    void OfferContinue() override;
    void OfferQuit() override;
    bool RewardedVideoAvailable() const override;
    void OfferExtraPawn() override;
    void ShowGameplay() override;

    // [Screens]
    void TurnOnStartScreen();
    void TurnOffStartScreen();
    void OnPlay();
    void StartGameBridge();
    void OnPlayBridge();
    void StartGame();
    void GamePlayScreenOnAnimation();
    void GamePlayScreenOffAnimation();
    void GameOverScreenOnAnimation();
    void GameOverScreenOffAnimation();
    void ExtraSettingScreenOn();
    void TurnOffExtraSetting();
    void OnRaingPopUp();
    void OnThankYouPopUp();
    void OffRaingPopUp();
    void OffThankYouPopUp();
    void OnNextRoundClicked();
    void offNextRoundClicked();
    void OnLessPawnShows();
    void OnLessPawnHide();
    void PrivacyPolicy();
    // The rating's store link.
    void RateGame();
    // The rating's stars: star i (0 to 4) fills the stars up to it and takes the rating at
    // once: one to three stars thank the player, four or five open the store page.
    void OnStarPressed(int star);
    void ShowStars(int upTo);
    // The publisher's page of its advertising partners.
    void AdPartners();
    std::vector<Ref<ui::Text>> StarImages;
    int startReview = -1, lastSelectedStar = -1;

    // [Level end]
    void OnPressedNextRoundG4();
    void GoToNextRoundRequest();
    void StartRewardScreen();
    void OnCollectButtonPressed();
    void OnPressedClaimeReward();
    void OnPressedClaimeDoubleRewardRequest();
    void OnPressedClaimeDoubleRewardResponse();
    void OnPressedSkipLevelRequest();
    void OnPressedSkipLevelResponse();
    void OnPressedReviveLevelRequest();
    void OnPressedMoveBackRequest();
    void SecondChanceStarts(bool revive) override;
    void ShowRewindBanner(bool on) override;
    void OnPressedQuit();
    void StartTransition();
    void StartTransitionWithNewPawn();

    // [Reward fill bar]
    void OnReward2PopUp();
    void OffReward2PopUp();
    void ExtraFillReward();
    void ResponceExtraFillReward();
    void OnPressedCollectReward();
    void ResponceCollectRewardModel();
    void ResponceCollectRewardModelWithIntrestitial();
    void CollectorOkBtnReward2();
    // The popup opens only for a saved index inside the list, and never for the last model.
    bool RewardPopupDue() const;

    // [Reload]
    void Restart();
    void Playagain();
    void Reload();
    bool reloading() const { return reloading_; }

    // The level shown on the home screen and used by the level-end rules (the saved level).
    static int SavedLevel();

  private:
    Sequence NextRoundG4();
    Sequence ClaimReward();
    Sequence DoubleReward();
    Sequence Quit();
    Sequence ReloadSequence();
    Sequence Reward2Sequence();
    Sequence ExtraFillSequence();
    Sequence FillBar(int from, int to, bool wait);
    Sequence PopIn(Ref<GameObject> button);
    Sequence CollectReady(bool video);
    Sequence HideRewardScreen();
    Sequence ThankYou();
    void SpinAndZoom();
    void LevelEndScreen(bool complete);
    void ZoomAndDetails();
    Fade* ScreenFade() const;
    void Interstitial(const char* label);

    bool entered_ = false;
    bool reloading_ = false;
    bool quitPressed_ = false;
    bool nextRoundPressed_ = false;
    bool ratingTaken_ = false;  // one rating per showing of the prompt
    bool collectPressed_ = false;
    bool collectModelDone_ = false;
    bool okPressed_ = false;
    bool skipRequested_ = false;
    bool extraPawnAnswered_ = false;
    int fill_ = 0;  // the bar's value as shown
};

}  // namespace pf
