#pragma once
// The widgets on the screens and what they show: the level texts, the coin counters, the
// round markers of the home, gameplay and level-end strips, the play and buy buttons with
// their prices and the locked cell's look, the settings toggles, the power buttons with
// their counters and the shield's countdown, and the level-end details with the timed
// sequences that choose the level-end buttons.
//
// The widgets are built by ScreensBuilder and linked here by reference; every operation
// checks that what it touches still exists.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ease.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "ui/ScreensContent.h"

namespace pf {

class GameObject;
class GridManager;
class ScoreManager;
class pointsManager;

namespace ui {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace ui

// A power button and its scale animation.
struct PowerObjectAnimationClass {
    std::string About;
    Ref<GameObject> ObjectRef;
    Vec3 startPos{0.f};  // hidden scale
    Vec3 DestPos{1.f};   // shown scale
    float time = 0.25f;
};

class UIManager : public Component {
  public:
    static inline UIManager* Instance = nullptr;

    // [Tuning]
    float PowerOffOpacity = 0.5f;
    int CurrentPowerStartIndex = 3;  // 0 shield, 1 sword, 3 none
    float ShieldTime = 2;
    float ContinueDelay = 1;
    float TryAgainDelay = 1;
    int SwordActivatedLevel = 1, shieldsActivatedLevel = 1;
    Ease shieldTimeEase = Ease::Linear;
    Ease animationEasePower = Ease::OutBack;
    std::vector<RankBadge> RankingImages;
    std::vector<RankedUpDetails> RankUpReward;
    std::vector<std::string> dummyNameString;

    // [Links]
    Ref<ScoreManager> scoremanager;
    Ref<GridManager> grid;
    Ref<pointsManager> points;

    // [Level-end buttons]
    Ref<GameObject> continueButtonG4, DoubleCoin, continueNoDoublebtn, TryAgain, SkipLevel, ReviveLevel,
        continueNoSkipbtn, continueNoRevivebtn, NextButtonG4;
    Ref<GameObject> MoveBackLevel;  // the loss screen's move-back offer
    Ref<GameObject> RewindObject;   // the banner while a shot plays backwards
    // [Powers]
    PowerObjectAnimationClass PowerObjects[2];  // 0 shield, 1 sword
    Ref<ui::CanvasGroup> PowerObjectsCG[2];
    int PowerObjectMovementIndex[2] = {0, 0};  // 0 reset, 1 grown, 2 shrunk back
    Ref<ui::Image> SliderDillerTimerShield;
    // [Toggles]
    Ref<ui::Text> HapticImg, AutoCameraImage, SoundImg, MusicImg, AnalyticsImg;  // icon labels
    Ref<GameObject> Haptic;                    // the settings group
    // [Markers] frames and fills of the home, gameplay and level-end strips
    std::vector<Ref<GameObject>> LevelIndexobj, LevelIndexImg, LevelIndexobjGPG4, LevelIndexImgGPG4,
        LevelIndexobjGOG4, LevelIndexImgGOG4;
    Ref<GameObject> UILevelAllGroup, UILevelG4, UIGamePlayLevelG4, UIGameOverLevelG4;
    // [Texts]
    Ref<ui::Text> LevelTextG4, LevelTextGOG4, LevelTextGPG4, CurrentRanktxt, NextRanktxt;
    Ref<ui::Text> pawnPriceText, gridPriceText, CoinTxt, lockGridText;
    Ref<GameObject> UnlockGridObject, lockGridObject, lockImageObject;
    Ref<ui::Text> SwordsAmountText, ShieldAmountText, SwordsAmountGameText, ShieldAmountGameText;
    Ref<GameObject> AIRankKImage, rewardImage, rewardImage1;
    Ref<GameObject> unnecessaryInGO67, NextMatch67, NewImg, GameOverNew, GameOverOld, BG1;
    Ref<ui::Button> playButton, pawnButton, cellButton, settingsButton;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // [Home]
    void OnPlayButtonPressedBridge(int index = 0);
    void OnSettingPressed();
    void OnHapticPressed();
    void OnAutoCameraPressed();
    void OnGameStartHapticIcons();
    void OnGameAutoCameraIcons();
    // Sound effects and music, each saved and applied to its bus at once.
    void OnSoundPressed();
    void OnMusicPressed();
    // The analytics-and-personalised-ads choice: saved at once and given to the services.
    void OnAnalyticsPressed();
    void OnGameSoundIcons();
    void OnClickPawnButton();
    void OnClockGridButton();
    void CheckForAvaialabilitygridMenu();
    void UpdatePrice();
    void updateDiamondText();
    void refreshPowerCount();
    // The opponent's badge: RankingImages at `level`, clamped to the list.
    void GamePlayAIRankUI(int level);
    // Draws `badge` into `holder` (its children are replaced).
    static void ShowBadge(GameObject& holder, const RankBadge& badge);
    const RankBadge* BadgeFor(int level) const;

    // [Powers]
    void PowerAvailabilityLoad();
    void TurnOnPowers(int index);
    void TurnOffPowers(int index);
    void TurnOffAllPowers();
    void StartShield();
    void StartSword();
    bool PowerOffered(int index) const;

    // [Level details]
    void SetLevelDetailsOnStartNew();
    void SetLevelDetailsAtEndInGroup();
    void ClaimedRewardSetUp();
    // The first completed level starts the shop's lesson with the starting points.
    void StartShopLesson();
    void OnClickCollectReward();
    void SaveDiamonds();
    // The level-end button sequences and their stops.
    Sequence ContinueBtnOnMethod();
    Sequence TryAgainOnMethod();
    void TryAgainResponce();
    void ContinueDoubleCoinResponce();
    void StopLevelEndSequence();
    // Which fills of a strip are lit, for tests and tools.
    static int LitCount(const std::vector<Ref<GameObject>>& fills);
    static int ShownCount(const std::vector<Ref<GameObject>>& frames);

  private:
    void SetLevelTexts(int level);
    void ShowFrames(std::vector<Ref<GameObject>>& frames, int count);
    static void ShowFills(std::vector<Ref<GameObject>>& fills, int count);
    void HideLossButtons();
    void GrowPower(int index);
    void ShrinkPower(int index);
    void SetPowerLook(int index, bool live);
    Sequence ShieldCountdown();
    void ApplyPowerAvailability();

    SequenceHandle levelEndSequence_;
    SequenceHandle shieldCountdown_;
    bool playPressed_ = false;
};

}  // namespace pf
