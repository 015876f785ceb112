#pragma once
// Whole levels with nobody pressing the screens' buttons but the test, through the
// pointer input at each button's rectangle; an ads service whose videos are available
// or not, and granted at once when asked for.

#include <string>
#include <vector>

#include "levels/LevelRun.h"
#include "services/AdsService.h"

namespace pf {
namespace ui {
class Button;
}
class ScreenManager;
class ScreenStack;
class UIManager;
}  // namespace pf

namespace pf::screenstest {

using levelstest::Json;

class TestAds : public AdsService {
  public:
    bool available = false;
    bool IsRewardedVideoAvailable() const override { return available; }
    void ShowRewardedVideo(const std::string& placement, std::function<void()> granted) override {
        requests.push_back("rewarded:" + placement);
        if (available && granted) granted();
    }
    void ShowInterstitial(const std::string& label) override { requests.push_back("interstitial:" + label); }
    std::vector<std::string> requests;
};

class ScreensRun : public levelstest::LevelRun {
  public:
    void SetUp() override;
    void TearDown() override;
    // Saved progress at `level`, the loader, and frames until the scene has chosen its entry.
    // With `aim`, the aim bot takes the player's turns (the screens stay the test's).
    void Begin(int level, bool video = false, bool aim = false);

    ScreenManager& screens();
    UIManager& ui();
    ScreenStack& stack();
    // The button by name, if it can be pressed now (shown, live, on top).
    ui::Button* Pressable(const std::string& name);
    bool Visible(const std::string& name);
    // Taps the button at its rectangle's centre; false when it is not pressable.
    bool Tap(const std::string& name);
    // The level-end buttons that show now, in a fixed order.
    std::vector<std::string> LevelEndButtons();
    // Wins (or loses) the round in play and runs until the screen it brings.
    void DecideRound(bool win);
    bool RunUntilShown(const std::string& screen, int maxFrames = 3000);
    int Count(const std::string& ev, const std::string& key = "", const std::string& value = "") const;

    TestAds ads;
};

}  // namespace pf::screenstest
