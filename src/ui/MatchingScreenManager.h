#pragma once
// The matchmaking screen's slot machine: a column of opponent portraits with random
// names scrolls down past the window, slows, and stops on the chosen opponent's portrait,
// which glides to the window's centre. Positions are anchored positions in the column's
// reference units; a portrait fades out with its distance from the window, so the column
// needs no clipping.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace pf {

class GameObject;

namespace ui {
class RectTransform;
class Text;
}  // namespace ui

class MatchingScreenManager : public Component {
  public:
    static inline MatchingScreenManager* Instance = nullptr;
    static constexpr float kSpacing = 500;
    static constexpr float kWrapBelow = -100;

    Ref<ui::RectTransform> mainOpponentImage;  // the portrait that ends up chosen
    Ref<GameObject> OtherGroupOpponentImage;
    std::vector<Ref<ui::RectTransform>> imagesforMatching;  // each with its name labels
    std::vector<std::string> dummyNameString;
    float matchingSpeed = 0;  // units per second
    float mainImgSpeed = 0;
    bool isMatching = false;
    bool ismatched = false;
    int lastUpperObjectIndex = 2;
    float matchingSpeedlerp = 1;
    float StartMatchDelay = 2;
    float FirstRoundSpeed = 2500;
    float OtherRoundSpeed = 1000;
    float matchingDelay = 1.5f;
    // When the portrait has stopped (after its half-second pause).
    std::function<void()> onStopped;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void StartMatchingMain();
    void Matched();
    // The name the chosen portrait shows.
    std::string chosenName() const;

  private:
    std::string RandomName() const;
    void Stop(bool settle);
    void FadeByDistance();
};

}  // namespace pf
