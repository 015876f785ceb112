#pragma once
// The match's on-screen texts: a banner saying whose turn it is, the round result
// ("You win!" / "You Lose!") popping in when a round is decided, and the full-screen
// fade overlay above every other screen.
//
// The HUD reads the match each frame (GameManager::instance): the banner shows while
// the status is Playing, for the player when currentPlayerTurn is 1 and for the
// computer when it is above 1; the result shows GameManager::WinnerText while the
// status is Over. The overlay draws the scene's Fade (Fade::drawColor); without one,
// SetFade sets it directly.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace pf {

class Fade;
class Scene;

namespace ui {
class Animator;
class Canvas;
class Image;
class Text;
}  // namespace ui

class MatchHud : public Component {
  public:
    static constexpr const char* kYourTurn = "Your turn";
    static constexpr const char* kComputerTurn = "Computer's turn";
    static constexpr int kSortOrder = 10;
    static constexpr int kFadeSortOrder = 1000;  // over every screen

    enum class Turn { None, Player, Computer };

    // Builds both canvases and their widgets. The overlay is driven by the scene's
    // Fade; when there is none yet, one is added to the overlay (it fades the scene
    // in as it starts).
    static MatchHud* Create(Scene& scene);

    // Sets the overlay's colour and opacity, through the Fade when there is one.
    void SetFade(Vec4 color, float alpha);

    // What the HUD shows now.
    Turn turnShown() const { return turn_; }
    bool resultShown() const { return resultShown_; }

    // The widgets, for screens that lay out around them and for tests.
    Ref<ui::Canvas> canvas, fadeCanvas;
    Ref<GameObject> turnBanner;
    Ref<ui::Text> turnText;
    Ref<ui::Animator> turnAnimator;
    Ref<GameObject> resultBanner;
    Ref<ui::Text> resultText;
    Ref<ui::Animator> resultAnimator;
    Ref<ui::Image> fadeImage;
    Ref<Fade> fade;

    void LateUpdate() override;

  private:
    void BuildTurnBanner(GameObject& root);
    void BuildResult(GameObject& root);
    void BuildFade(Scene& scene);
    void StyleTurn(Turn turn);
    void StyleResult(bool win);
    void FollowFade();

    Turn turn_ = Turn::None;
    bool resultShown_ = false;
    Ref<ui::Image> turnPlate_, turnLip_, turnIconDot_;
    Ref<ui::Image> resultPlate_, resultLip_;
    Ref<GameObject> resultDim_;
    Vec4 fadeColor_{0.f, 0.f, 0.f, 1.f};
    float fadeAlpha_ = 0;
};

}  // namespace pf
