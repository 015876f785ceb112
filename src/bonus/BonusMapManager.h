#pragma once
// The bonus level: a coin course played before certain level numbers instead of the
// match. The player flicks the course's pieces through coins towards target pads; a pad
// multiplies what was picked up. Shots left after a miss give a second chance with the
// coins reset. The result settles once and pays once; a win can be doubled once by a
// rewarded video, a loss replayed once per bonus level by another. Continue (or the
// replay) reloads the game scene, which then opens the normal level of the same number
// (or the same bonus again, for the replay).

#include <functional>
#include <string>
#include <vector>

#include "bonus/BonusTables.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace pf {

class GameObject;
class playerControllerBonus;

class BonusMapManager : public Component, public BonusTuning {
  public:
    static inline BonusMapManager* Instance = nullptr;

    std::vector<int> BonusLevelList;
    std::vector<LevelGeneratorDataBonus> BonusLevelData;
    LevelGeneratorDataBonus CurrentBonusLevelData;

    int ShotCount = 0;
    int collectedCoins = 0;
    int PointMultiplier = 1;
    bool isBonusFinish = false;  // a piece reached a pad
    bool isCollected = false;    // continue or the replay has been taken

    Ref<GameObject> levelparent;  // the course is built under it
    std::vector<Ref<playerControllerBonus>> playerObject;

    // What the result screen shows: the bonus HUD's labels and widgets.
    enum class Label { NewCourse = 0, Won = 1, Lost = 2, SecondChance = 3 };
    Label label = Label::NewCourse;
    bool HandShown = false;        // the hand over the piece until the first press
    bool DoubleCoinShown = false;  // the double-coins button
    bool TryAgainShown = false;    // the another-chance button
    bool ContinueShown = false;    // the continue button
    bool NextTimeShown = false;    // the next-time text and its button
    bool WinParticlesShown = false;
    int confettiBursts = 0;
    std::string CollectedCoinText;  // "+30"
    float coinBalanceShown = 0;     // the balance text as it counts

    // Set by the scene's owner: reloads the game scene after the fade.
    std::function<void()> reloadScene;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Position of `level` in the list, -1 if none; whether its bonus is still to be played.
    int IndexOf(int level) const;
    bool Pending(int level) const;

    void SetUpBonusLevel(int index, int levelNumber);
    void SetupSecondChance();
    void CalculateTheDiamonds();

    // The result screen's buttons and the video's answers.
    void OnPressedContinue();
    void ShowRewardForDoubleRequest();
    void ShowRewardForDoubleResponse();
    void ShowRewardForAnotherChanceRequest();
    void ShowRewardForAnotherChanceResponse();

    // From the course.
    bool AcceptsShot() const;
    void Launched(playerControllerBonus& piece);
    void Collect(int coins, Vec3 at);
    void ReachPad(int multiplier, GameObject& piece);
    int BonusLevelNumber() const { return levelNumber_; }
    float SpeedMultiplier(int pieceLevel) const;

    enum class Result { None, Won, Lost };
    Result result() const { return result_; }
    bool settled() const { return settled_; }
    bool shotRunning() const { return shotRunning_; }
    bool doubled() const { return doubled_; }

  private:
    void BuildCourse();
    void HideResultWidgets();
    void BonusLevelCameraSetUp();
    void ZoomBy(float delta, float delay);
    void GameOver();
    void Emit(const char* result) const;
    Sequence SettleSequence();
    Sequence ContinueSequence();
    Sequence TryAgainSequence();
    Sequence DoubleSequence();
    Sequence Leave(bool interstitial);
    Sequence Zoom(float delta, float delay);

    int levelNumber_ = 0;
    int shotSerial_ = 0;
    double shotStarted_ = 0;
    bool shotRunning_ = false;
    bool shotDelayComplete_ = false;
    bool settled_ = false;
    bool doubled_ = false;
    Result result_ = Result::None;
    SequenceHandle resultSequence_{};
    SequenceHandle zoom_{};
};

}  // namespace pf
