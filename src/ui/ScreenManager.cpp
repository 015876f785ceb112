// ScreenManager: opening and closing the screens, the round flow's offers, the level's
// end (win, level-up reward, rating, loss) and the reload. The reward fill-bar popup is
// in ScreenManagerRewards.cpp.
//
// Index
// [SECTION] Lifecycle and entry
// [SECTION] Screens
// [SECTION] The round flow's offers
// [SECTION] Between rounds
// [SECTION] Level complete
// [SECTION] Level lost
// [SECTION] Reload

#include "ui/ScreenManager.h"

#include <algorithm>

#include "economy/SaveKeys.h"
#include "economy/ScoreManager.h"
#include "economy/pointsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "home/GridManager.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "match/MatchHooks.h"
#include "match/RoundTrophyAnimation.h"
#include "services/AdsManager.h"
#include "services/AdsService.h"
#include "services/LinkService.h"
#include "ui/CameraMovement.h"
#include "ui/Fade.h"
#include "ui/Icons.h"
#include "ui/MatchHud.h"
#include "ui/MatchMakingManager.h"
#include "ui/ScreenStack.h"
#include "ui/UIManager.h"

namespace pf {

namespace {
void SetActive(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.Get()) o->SetActive(on);
}
}  // namespace

// [SECTION] Lifecycle and entry -------------------------------------------------------

void ScreenManager::Awake() {
    // The first manager to wake keeps Instance, while LevelOffers goes to the latest one.
    // OnDestroy therefore tests the two separately.
    if (!Instance) Instance = this;
    LevelOffers::Install(this);
    // Each load of the scene starts afresh: the continue guard of the last level is gone,
    // and every screen of the new scene is hidden.
    isOnPressedClaimeReward = false;
    // Globals outlives the scene, and the methods that open these screens return early while their
    // flag is true. A flag left over from the last level would keep the new scene's screen from
    // ever opening.
    Globals.isGamePlayScreenBoolOn = false;
    Globals.isGameOverScreenBoolOn = false;
}

void ScreenManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    // Uninstalls only itself: if the next scene's manager has already installed itself, clearing
    // here would leave the round flow without its offers.
    if (&LevelOffers::Get() == this) LevelOffers::Install(nullptr);
}

int ScreenManager::SavedLevel() {
    // One above MAX_LEVEL is allowed, because that is what the save holds once the last level is
    // passed. A stored 0 or negative value reads as level 1.
    return std::clamp(save::CurrentLevel.Get(), 1, ScoreManager::MAX_LEVEL + 1);
}

void ScreenManager::LateUpdate() {
    // By the end of the scene's first frame the match controller has chosen its entry:
    // the very first level plays at once, any other opens on the home screen.
    if (entered_ || (waitForMatch && !GameManager::instance)) return;
    // Set before the bonus-course return below, so that this choice is made once and a bonus
    // course does not get a start screen on a later frame.
    entered_ = true;
    // A bonus course has its own screen: neither the home nor the match's HUD.
    if (GameManager::instance && Globals.isBonusLevel) return;
    if (GameManager::instance && Globals.isFirstLevel)
        GamePlayScreenOnAnimation();
    else
        TurnOnStartScreen();
}

void ScreenManager::Interstitial(const char* label) {
    AdsService::Get().ShowInterstitial(label);
}

// [SECTION] Screens -------------------------------------------------------------------

void ScreenManager::TurnOnStartScreen() {
    if (ScreenStack* s = stack.Get()) s->Open(kStart);
}

void ScreenManager::TurnOffStartScreen() {
    if (ScreenStack* s = stack.Get()) s->Close(kStart);
}

void ScreenManager::OnPlayBridge() {
    TurnOffStartScreen();
}

// Leaves the home screen for the match. The start screen closes first, then StartGameBridge opens
// the gameplay screen, at once or after half a second. The opponent search is skipped on the very
// first level.
void ScreenManager::OnPlay() {
    TurnOffStartScreen();
    // The between-rounds interstitial counts from each level's start.
    if (AdsManager* ads = AdsManager::Instance) ads->ResetRoundTimer();
    if (RoundTrophyAnimation* t = RoundTrophyAnimation::Instance) t->DummyOnEnableG2();
    StartGameBridge();
    // The opponent search plays while the army walks to the first island.
    if (!Globals.isFirstLevel)
        if (MatchMakingManager* mm = MatchMakingManager::Instance) mm->Begin();
}

void ScreenManager::StartGameBridge() {
    // Playagain sets isStartGame before its reload, and Restart and Quit clear it. With it set the
    // gameplay screen opens at once; otherwise it follows half a second later.
    if (Globals.isStartGame)
        GamePlayScreenOnAnimation();
    else
        Invoke("GamePlayScreenOnAnimation", 0.5f, [this] { GamePlayScreenOnAnimation(); });
}

void ScreenManager::ShowGameplay() {
    GamePlayScreenOnAnimation();
}

void ScreenManager::StartGame() {
    if (Fade* f = ScreenFade()) f->StartFade();
    Invoke("GamePlayScreenOnAnimation", 0.5f, [this] { GamePlayScreenOnAnimation(); });
}

void ScreenManager::GamePlayScreenOnAnimation() {
    // Several paths lead here: the delayed call from StartGameBridge, ShowGameplay, the next-round
    // popup and a second chance. The flag lets the first one through and makes the rest harmless
    // until GamePlayScreenOffAnimation clears it.
    if (Globals.isGamePlayScreenBoolOn) return;
    Globals.isGamePlayScreenBoolOn = true;
    if (ScreenStack* s = stack.Get()) s->Open(kGamePlay);
    if (UIManager* ui = UIManager::Instance) {
        if (ui->points) ui->points->ActivateScoreOnGamePlay();
        ui->PowerAvailabilityLoad();
    }
}

void ScreenManager::GamePlayScreenOffAnimation() {
    if (!Globals.isGamePlayScreenBoolOn) return;
    Globals.isGamePlayScreenBoolOn = false;
    if (ScreenStack* s = stack.Get()) s->Close(kGamePlay);
    if (UIManager* ui = UIManager::Instance; ui && ui->points) ui->points->DeactivateScoreOnGamePlay();
}

void ScreenManager::GameOverScreenOnAnimation() {
    // Cleared before the early return, so OfferNextRound can open its popup again even when this
    // screen is already up.
    isnextMatch = false;
    if (Globals.isGameOverScreenBoolOn) return;
    Globals.isGameOverScreenBoolOn = true;
    if (ScreenStack* s = stack.Get()) s->Open(kGameOver);
}

// Unlike the gameplay pair this has no guard: it asks the stack to close the screen whatever the
// flag says. NextRoundG4 calls it after a won round without checking whether the screen was
// opened.
void ScreenManager::GameOverScreenOffAnimation() {
    Globals.isGameOverScreenBoolOn = false;
    if (ScreenStack* s = stack.Get()) s->Close(kGameOver);
}

void ScreenManager::ExtraSettingScreenOn() {
    if (ScreenStack* s = stack.Get()) s->Open(kSettings);
}

void ScreenManager::TurnOffExtraSetting() {
    if (ScreenStack* s = stack.Get(); s && s->IsShown(kSettings)) s->Close(kSettings);
}

void ScreenManager::PrivacyPolicy() {
    LinkService::Get().Open(privacyUrl);
}

void ScreenManager::RateGame() {
    LinkService::Get().Open(ratingUrl);
    OnThankYouPopUp();
}

void ScreenManager::AdPartners() {
    if (AdsManager* ads = AdsManager::Instance) LinkService::Get().Open(ads->settings.partnersUrl);
}

// upTo is a zero-based index and is itself filled: 2 fills three stars, and -1 leaves them all
// empty.
void ScreenManager::ShowStars(int upTo) {
    for (size_t i = 0; i < StarImages.size(); ++i)
        if (ui::Text* t = StarImages[i].Get()) t->text = int(i) <= upTo ? icons::kStar : icons::kStarEmpty;
}

void ScreenManager::OnStarPressed(int star) {
    // An index outside 0 to 4 is dropped, and so is a second press. OnRaingPopUp clears
    // ratingTaken_ each time it shows the prompt.
    if (star < 0 || star > 4 || ratingTaken_) return;
    ratingTaken_ = true;
    lastSelectedStar = star;
    ShowStars(star);
    if (star < 3) {
        OnThankYouPopUp();
    } else {
        LinkService::Get().Open(ratingUrl);
        OffRaingPopUp();
    }
}

void ScreenManager::OnRaingPopUp() {
    ratingTaken_ = false;
    ShowStars(startReview);
    // A negative startReview means no preselected star; lastSelectedStar then keeps the player's
    // previous choice.
    if (startReview >= 0) lastSelectedStar = startReview;
    SetActive(RateObj, true);
    SetActive(ThanksObj, false);
    if (ScreenStack* s = stack.Get()) s->Open(kRating);
}

// The question and the thanks are two halves of the same popup, so this swaps the objects without
// touching the stack. ThankYou then closes the popup after RatingNothanksDelay.
void ScreenManager::OnThankYouPopUp() {
    SetActive(RateObj, false);
    SetActive(ThanksObj, true);
    StartSequence(ThankYou());
}

Sequence ScreenManager::ThankYou() {
    co_await Wait(RatingNothanksDelay);
    OffRaingPopUp();
}

void ScreenManager::OffRaingPopUp() {
    if (ScreenStack* s = stack.Get()) s->Close(kRating);
}

void ScreenManager::OffThankYouPopUp() {
    OffRaingPopUp();
}

void ScreenManager::OnNextRoundClicked() {
    nextRoundPressed_ = false;
    if (ScreenStack* s = stack.Get()) s->Open(kNextRound);
}

void ScreenManager::offNextRoundClicked() {
    if (ScreenStack* s = stack.Get()) s->Close(kNextRound);
}

// Prefers the HUD's own fade and searches the scene only when the HUD or its fade is absent. The
// result can be null, so callers test it.
Fade* ScreenManager::ScreenFade() const {
    if (MatchHud* h = hud.Get())
        if (Fade* f = h->fade.Get()) return f;
    return scene().FindObjectOfType<Fade>();
}

// [SECTION] The round flow's offers --------------------------------------------------

bool ScreenManager::RewardedVideoAvailable() const {
    return AdsService::Get().IsRewardedVideoAvailable();
}

void ScreenManager::ZoomAndDetails() {
    if (CameraMovement* cam = CameraMovement::Instance) cam->ZoomOutCoroutine();
    if (UIManager* ui = UIManager::Instance) ui->SetLevelDetailsAtEndInGroup();
}

// Shared by win and loss. The gameplay screen closes before the result screen opens, and on a win
// StartRewardScreen runs after that, so a reward or rating popup is opened later than the result
// screen. The coin animator is shown only on a win.
void ScreenManager::LevelEndScreen(bool complete) {
    GamePlayScreenOffAnimation();
    if (ui::Text* t = levelEndTitle.Get()) t->text = complete ? "LEVEL COMPLETE" : "LEVEL FAILED";
    if (ui::Image* r = levelEndRibbon.Get()) {
        const Vec4 c = complete ? Vec4(1.f, 0.58f, 0.16f, 1) : Vec4(0.45f, 0.5f, 0.62f, 1);
        r->color = c;
        // The lower edge is the same colour at 80 percent with full alpha: the win's (1, 0.58,
        // 0.16) becomes (0.8, 0.464, 0.128).
        r->gradientBottom = Vec4(Vec3(c) * 0.8f, 1);
    }
    SetActive(lostIcon, !complete);
    GameOverScreenOnAnimation();
    if (complete) {
        StartRewardScreen();
        if (ui::Animator* a = CoinUpDown.Get()) {
            a->gameObject().SetActive(true);
            a->SetBool("Single", true);
        }
    } else if (ui::Animator* a = CoinUpDown.Get()) {
        a->gameObject().SetActive(false);
    }
    ZoomAndDetails();
}

void ScreenManager::OfferContinue() {
    LevelEndScreen(true);
}

void ScreenManager::OfferQuit() {
    LevelEndScreen(false);
}

void ScreenManager::OfferNextRound() {
    // isnextMatch blocks a repeated offer. When isnextmatchPrevent is true, as at the start and
    // after GoToNextRoundRequest, the flag goes from false to true and back to false within this
    // one call, so the next round's offer can open its popup as well.
    if (!isnextMatch) {
        isnextMatch = true;
        OnPressedNextRoundG4();
    }
    if (isnextmatchPrevent) {
        isnextMatch = false;
        isnextmatchPrevent = false;
    }
    ZoomAndDetails();
}

void ScreenManager::OfferExtraPawn() {
    OnLessPawnShows();
}

void ScreenManager::OnLessPawnShows() {
    // Each showing of the popup takes one answer. StartTransition and StartTransitionWithNewPawn
    // share this flag, so whichever is pressed first decides and the other does nothing.
    extraPawnAnswered_ = false;
    if (ScreenStack* s = stack.Get()) s->Open(kExtraPawn);
}

void ScreenManager::OnLessPawnHide() {
    if (ScreenStack* s = stack.Get()) s->Close(kExtraPawn);
}

// Declines the extra pawn. The popup is closed before the match gets its answer, and the match
// gets exactly one answer for each showing.
void ScreenManager::StartTransition() {
    if (extraPawnAnswered_) return;
    extraPawnAnswered_ = true;
    OnLessPawnHide();
    if (GameManager* gm = GameManager::instance) gm->AnswerExtraPawn(false);
}

void ScreenManager::StartTransitionWithNewPawn() {
    if (extraPawnAnswered_) return;
    extraPawnAnswered_ = true;
    OnLessPawnHide();
    if (GameManager* gm = GameManager::instance) gm->AnswerExtraPawn(true);
}

// [SECTION] Between rounds -----------------------------------------------------------

void ScreenManager::OnPressedNextRoundG4() {
    StartSequence(NextRoundG4());
}

// Widens the camera by ZoomInOutFactorForRound; GoToNextRoundRequest later narrows it by the same
// field. The two must stay equal and opposite, or the view would drift a little with every round.
Sequence ScreenManager::NextRoundG4() {
    const float widen = CameraMovement::Instance ? CameraMovement::Instance->ZoomInOutFactorForRound : 0.f;
    if (CameraMovement* cam = CameraMovement::Instance)
        cam->CameraZoomInOutBasedOnRequirementAdditional(widen);
    co_await NextFrame();
    GameOverScreenOffAnimation();
    // Does nothing when the gameplay screen is still up. The next-round popup is opened last,
    // after the screens beneath it are settled.
    GamePlayScreenOnAnimation();
    OnNextRoundClicked();
}

void ScreenManager::GoToNextRoundRequest() {
    // One answer per popup: a second press while it closes does nothing.
    if (nextRoundPressed_) return;
    nextRoundPressed_ = true;
    Interstitial("Round_interstitial_Shown");
    offNextRoundClicked();
    MatchHooks::Get().ProgressionEvent("start", "Next Round Pressed");
    const float widen = CameraMovement::Instance ? CameraMovement::Instance->ZoomInOutFactorForRound : 0.f;
    // The amount is captured by value at the press, but the camera is looked up again half a
    // second later, because it may be gone by then.
    Invoke("NarrowAfterNextRound", 0.5f, [widen] {
        if (CameraMovement* cam = CameraMovement::Instance)
            cam->CameraZoomInOutBasedOnRequirementAdditional(-widen);
    });
    if (GameManager* gm = GameManager::instance) gm->NextRoundTransition();
    // Rearms OfferNextRound, which uses this flag up to let the offer after the coming round
    // through.
    isnextmatchPrevent = true;
}

// [SECTION] Level complete -----------------------------------------------------------

void ScreenManager::StartRewardScreen() {
    const int level = SavedLevel();
    // The list is indexed by the saved level itself, so entry 0 is never read. With three entries,
    // levels 1 and 2 can give a reward, while level 3 falls outside the list and goes straight to
    // the collect step.
    if (level >= 0 && size_t(level) < RankUpReward.size() && RankUpReward[size_t(level)].isGiveReward) {
        if (UIManager* ui = UIManager::Instance) ui->ClaimedRewardSetUp();
        if (ScreenStack* s = stack.Get()) s->Open(kReward);
    } else {
        OnCollectButtonPressed();
    }
}

void ScreenManager::OnCollectButtonPressed() {
    // Reached from the reward screen's button, or directly from StartRewardScreen when the level
    // has no reward. The flag keeps the rating prompt and the collect step from running twice.
    if (collectPressed_) return;
    collectPressed_ = true;
    // Level 2 has just been completed.
    if (SavedLevel() == 3) OnRaingPopUp();
    StartSequence(HideRewardScreen());
    if (UIManager* ui = UIManager::Instance) ui->OnClickCollectReward();
}

Sequence ScreenManager::HideRewardScreen() {
    co_await Wait(rewardscreenDelay);
    if (ScreenStack* s = stack.Get()) s->Close(kReward);
}

void ScreenManager::OnPressedClaimeReward() {
    if (isOnPressedClaimeReward || reloading_) return;
    // Set before the sequence starts, so further presses during the DelayAtContinue wait are
    // ignored.
    isOnPressedClaimeReward = true;
    Globals.LastRoundWinNumber = 0;
    Globals.CurrentRoundCount = 0;
    if (UIManager* ui = UIManager::Instance) ui->StopLevelEndSequence();
    StartSequence(ClaimReward());
}

bool ScreenManager::RewardPopupDue() const {
    const int index = save::CurrentRewardIndex.Get();
    const int models = int(fillerRewards.size());
    // The size is an int, so an empty list gives -1 and fails the test instead of wrapping round
    // to a huge number. With five models, indexes 0 to 3 qualify, and the saved level must be at
    // least 3.
    return index >= 0 && index < models - 1 && SavedLevel() > 2;
}

Sequence ScreenManager::ClaimReward() {
    // The coin animation runs on ScoreManager beside this sequence and is not awaited;
    // DelayAtContinue alone decides how long it shows before the next step.
    if (ScoreManager* s = ScoreManager::Instance) s->StartSequence(s->CoinAnim());
    co_await Wait(DelayAtContinue);
    // When the popup is due, the reload is left to its closing buttons, which end in
    // CollectorOkBtnReward2. Without it, the level ends here.
    if (RewardPopupDue()) {
        GameOverScreenOffAnimation();
        co_await Wait(GameoveroffrewardonDelay);
        OnReward2PopUp();
    } else {
        Interstitial("Regular_Win");
        Restart();
    }
}

// Only starts the video. isDoubleCoinPressed is set in the response, so the button still works if
// the video brings no callback.
void ScreenManager::OnPressedClaimeDoubleRewardRequest() {
    if (isDoubleCoinPressed || reloading_) return;
    AdsService::Get().ShowRewardedVideo("End_Level_Double",
                                        [this] { OnPressedClaimeDoubleRewardResponse(); });
}

// Tests the flag again, because two requests may have been made before the first callback. It
// leaves isOnPressedClaimeReward alone, so continue can still be pressed after the coins are
// doubled.
void ScreenManager::OnPressedClaimeDoubleRewardResponse() {
    if (isDoubleCoinPressed) return;
    isDoubleCoinPressed = true;
    Globals.LastRoundWinNumber = 0;
    Globals.CurrentRoundCount = 0;
    if (UIManager* ui = UIManager::Instance) ui->ContinueDoubleCoinResponce();
    StartSequence(DoubleReward());
}

Sequence ScreenManager::DoubleReward() {
    if (ScoreManager* s = ScoreManager::Instance) s->StartSequence(s->CoinDoubleAnim());
    co_await Wait(DelayAtContinue);
}

// [SECTION] Level lost ---------------------------------------------------------------

void ScreenManager::OnPressedSkipLevelRequest() {
    if (isSkipLevel || skipRequested_ || reloading_) return;
    Globals.CurrentRoundCount = 0;
    AdsService::Get().ShowRewardedVideo("End_Level_Skip", [this] { OnPressedSkipLevelResponse(); });
}

void ScreenManager::OnPressedSkipLevelResponse() {
    if (isSkipLevel) return;
    isSkipLevel = true;
    skipRequested_ = true;
    if (MatchHud* h = hud.Get())
        if (ui::Animator* a = h->resultAnimator.Get()) a->SetTrigger("OFF");
    if (ui::Text* t = SkippedText.Get()) {
        t->text = LevelSkippedString;
        t->gameObject().SetActive(true);
    }
    if (ui::Animator* a = SkippedTextAnimator.Get()) a->SetTrigger("ON");
    // Clamping before adding keeps the result between 2 and MAX_LEVEL + 1. A save already at
    // MAX_LEVEL + 1 is brought down to MAX_LEVEL and back up, so skipping past the end changes
    // nothing.
    save::CurrentLevel.Set(std::clamp(save::CurrentLevel.Get(), 1, ScoreManager::MAX_LEVEL) + 1);
    if (UIManager* ui = UIManager::Instance) ui->TryAgainResponce();
}

void ScreenManager::OnPressedReviveLevelRequest() {
    if (reloading_ || quitPressed_) return;
    // The match decides whether the round still has its second chance, and starts the
    // revive when the video is granted (SecondChanceStarts).
    if (GameManager* gm = GameManager::instance; gm && gm->CanRevive()) {
        Globals.CurrentRoundCount = 0;
        gm->RequestRevive();
    }
}

void ScreenManager::OnPressedMoveBackRequest() {
    if (reloading_ || quitPressed_) return;
    if (GameManager* gm = GameManager::instance; gm && gm->CanMoveBack()) gm->Revive2Called();
}

// Undoes the loss screen for a revive or a move back: the level-end sequence stops, its buttons
// are hidden, and the gameplay screen replaces the result screen. That reopening works because
// LevelEndScreen cleared the gameplay flag. Only a revive sets isReviveLevel and moves the camera.
void ScreenManager::SecondChanceStarts(bool revive) {
    if (UIManager* ui = UIManager::Instance) {
        ui->StopLevelEndSequence();
        for (const auto& g : {ui->SkipLevel, ui->ReviveLevel, ui->MoveBackLevel, ui->TryAgain,
                              ui->continueNoSkipbtn, ui->continueNoRevivebtn})
            SetActive(g, false);
    }
    if (ScreenStack* s = stack.Get(); s && s->IsShown(kRevive2)) s->Close(kRevive2);
    GameOverScreenOffAnimation();
    GamePlayScreenOnAnimation();
    if (MatchHud* h = hud.Get())
        if (ui::Animator* a = h->resultAnimator.Get()) a->SetTrigger("OFF");
    if (revive) {
        isReviveLevel = true;
        if (CameraMovement* cam = CameraMovement::Instance) cam->AnimationCameraRoundAftre(ReviveDelay);
    }
}

void ScreenManager::ShowRewindBanner(bool on) {
    if (UIManager* ui = UIManager::Instance) SetActive(ui->RewindObject, on);
}

void ScreenManager::OnPressedQuit() {
    if (quitPressed_ || reloading_) return;
    quitPressed_ = true;
    Globals.CurrentRoundCount = 0;
    if (UIManager* ui = UIManager::Instance) ui->StopLevelEndSequence();
    StartSequence(Quit());
}

Sequence ScreenManager::Quit() {
    // Read before QuitLevel, so the wait depends on the diamonds held when the player quit. With
    // none, there is no pause before the interstitial.
    const int tally = Globals.CurrentTotalDiamonds;
    if (GameManager* gm = GameManager::instance) gm->QuitLevel();
    if (tally > 0) co_await Wait(DelayAtGOContinue);
    Interstitial("Regular_Continue");
    Globals.isStartGame = false;
    Reload();
}

// [SECTION] Reload -------------------------------------------------------------------

void ScreenManager::Restart() {
    Globals.isStartGame = false;
    Reload();
}

void ScreenManager::Playagain() {
    Globals.isStartGame = true;
    Reload();
}

void ScreenManager::Reload() {
    // Several buttons and sequences can end the level, and the first one wins. The flag is never
    // cleared, since the reload replaces this object, and the request handlers that test it stop
    // responding during the fade.
    if (reloading_) return;
    reloading_ = true;
    StartSequence(ReloadSequence());
}

Sequence ScreenManager::ReloadSequence() {
    if (Fade* f = ScreenFade()) f->EndingFade();
    // Gives the fade half a second before the scene is replaced.
    co_await Wait(0.5f);
    // An empty std::function throws when called, so without a loader the sequence simply ends.
    if (loadGameScene) loadGameScene();
}

}  // namespace pf
