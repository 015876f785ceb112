#pragma once
// World themes chosen by level, and the points-and-upgrade panel: a points pool and
// two upgrade tracks (drag force and drag amount), each step bought with points.
//
// Theme and colour choices are saved ("LastSelectedGameTheme", "ColorIndex") and shown
// through the theme's world object and its colours; the presentation reads shownBgColor
// and shownFogColor, and the rules hear a colour change through onColorIndexChanged.
// A saved theme index outside the authored worlds shows the nearest one.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace pf {

class GameObject;

namespace ui {
class Text;
}

struct themeSelection {
    std::string About;
    int LevelIndex = 0;
    int themeIndex = 0;
    int colorIndex = 0;
    int skinIndex = 0;  // not read here
};

class pointsManager : public Component {
  public:
    static inline pointsManager* Instance = nullptr;

    // [Themes]
    std::vector<themeSelection> themeArrivingSystem;
    std::vector<Ref<GameObject>> Worlds;  // one per theme
    std::vector<Vec4> WorldsBgColor;      // by theme
    std::vector<Vec4> WorldsFogColor;     // by theme
    Ref<GameObject> WorldGameobject;
    float bottomPos = 0;
    float WorldTransitionTime = 1;
    Vec4 shownBgColor{0.6f, 0.82f, 0.95f, 1};
    Vec4 shownFogColor{0.6f, 0.82f, 0.95f, 1};
    int shownTheme = 0;
    // The saved colour set changed: board colours and the level's piece colours follow.
    std::function<void()> onColorIndexChanged;

    // [Upgrade panel]
    int DefualtStartPoints = 50000;
    float DefualtStartDragForce = 19;
    float DefualtStartDragAmount = 1.2f;
    int ExtraSharkPoints = 50;
    std::vector<float> DragForceValue, DragForceAmount;  // value by step
    std::vector<int> PointDragForce, PointDragAmount;    // cost by step, parallel
    float DragForceAdditionFactor = 1, DragAmountAdditionFactor = 0.05f;
    int DragForceCostFactor = 1000, DragAmountCostFactor = 1000;
    int CurrentRoundPoints = 0;
    int roundPoints = 0;
    int RVPoints = 0;
    std::vector<int> point;  // points by piece level
    Ref<ui::Text> Totalpoints1txt, Totalpoints2txt, currentPowertext, currentDefencetext;
    Ref<ui::Text> CurrentDragForcetext, NextDragForcetext, CurrentDragAmounttext, NextDragAmounttext;
    Ref<ui::Text> RequireAmountForNExtDragforcetext, RequireAmountForNextDragAmounttext, RewrdPointtext;
    Ref<GameObject> DragForcePanel, DragAmountPanel, RewrdPointbtn, PowerTransform;
    std::string starEffect = "starEffect", CongratesEffect = "CongratesEffect";
    // The shop tutorial moved on (its overlay follows).
    std::function<void()> onShopTutorialStep;

    // [Screens]
    Ref<GameObject> UIStartTurnOn, UIStartTurnOff, shopheader1, shopheader2, shopPanel1, shopPanel2;
    Ref<GameObject> Level1UI, Level2UI;
    Ref<ui::Text> WorldText, CurrentRoundText;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // [Themes]
    void giveMeuniquetheme(int level);
    void SetUpTheme();
    void SetUpLastSelectedThem() { SetUpTheme(); }
    void SetUpThemeForStartScreen();
    void TurnOffTheme();
    void WorldTransition(int index);

    // [Screens]
    void setUpStartscreenLevelUpBasedOnLevel5(int currentRound, int totatlRound, int World);
    void ShowShop();
    void ShowRegularShop();
    void HideShop();
    void ActivateScoreOnGamePlay();
    void DeactivateScoreOnGamePlay();
    void GameOver();

    // [Upgrade panel]
    static int CurrentPoints();
    static void SetCurrentPoints(int points);
    float ForceValue(int step) const;
    float AmountValue(int step) const;
    int ForceCost(int step) const;
    int AmountCost(int step) const;
    void OnPressedDragForce();
    void OnPressedDragAmount();
    void UpgradeDragForce();
    void UpgradeDragAmount();
    void WatchRVPoint();
    void UpdatePoints();
    void SetUpUpGrade();
    bool IsNotificationEnable() const;
    void AddPoints(int points);
    void AddPointsBasedOnLevel(int level);
    void AddExtraSharkPoints();
    void ResetRoundPoints();
    void AddToAllPoints();
    void GiveTheStartingPoints();
    void OnPressedLevelUp2();

  private:
    struct Track;
    Track Force() const;
    Track Amount() const;
    bool Upgrade(const Track& track);
    void ShowWorld(int theme);
    void Spawn(const std::string& prefab, GameObject* at);
};

}  // namespace pf
