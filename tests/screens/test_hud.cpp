// The HUD's rules: the round markers of the three strips by rounds to win and rounds won,
// the settings toggles' saved values and looks, and the power offers with their guards.

#include <gtest/gtest.h>

#include "ScreensRun.h"
#include "economy/SaveKeys.h"
#include "economy/pointsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "levels/LevelTables.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"
#include "ui/UIManager.h"

namespace pf::screenstest {
namespace {

TEST_F(ScreensRun, RoundMarkersLightTheRoundsWonAndTheRoundInPlay) {
    // One row for the levels played here, and a longer level later so the strips hold five.
    for (int rounds = 1; rounds <= 5; ++rounds) {
        LevelTables::Get().RoundDetailsG4 = {{"played", 0, rounds}, {"longest", 400, 5}};
        TearDown();
        SetUp();
        LevelTables::Get().RoundDetailsG4 = {{"played", 0, rounds}, {"longest", 400, 5}};
        Begin(7);
        UIManager& u = ui();
        ASSERT_EQ(u.LevelIndexImg.size(), 5u);
        for (int won = 0; won <= 5; ++won) {
            SCOPED_TRACE(testing::Message() << rounds << " rounds to win, " << won << " won");
            Globals.LevelContinuouslyWin = won;
            u.SetLevelDetailsOnStartNew();
            const int w = std::min(won, rounds);
            for (const auto* frames : {&u.LevelIndexobj, &u.LevelIndexobjGPG4, &u.LevelIndexobjGOG4})
                EXPECT_EQ(UIManager::ShownCount(*frames), rounds);
            EXPECT_EQ(UIManager::LitCount(u.LevelIndexImg), won > 0 ? w : 0);
            // The round in play is lit on the gameplay and level-end strips.
            const bool room = won > 0 && w < 5;
            EXPECT_EQ(UIManager::LitCount(u.LevelIndexImgGPG4), room ? w + 1 : 1);
            EXPECT_EQ(UIManager::LitCount(u.LevelIndexImgGOG4), room ? std::max(w, 1) : 1);
            if (won > 0) {
                EXPECT_EQ(u.points->CurrentRoundText->text,
                          "Best Stage : " + std::to_string(w) + "/" + std::to_string(rounds));
            }
            EXPECT_EQ(u.LevelTextG4->text, "Level 7");
        }
    }
}

TEST_F(ScreensRun, SettingsTogglesSaveAndShowTheirState) {
    Begin(4);
    // A fresh install: haptics muted, the automatic camera on.
    EXPECT_EQ(save::isHapticOn.Get(), 1);
    EXPECT_EQ(save::isAutoCameraOn.Get(), 0);
    ASSERT_TRUE(Tap("SettingsButton"));
    ASSERT_TRUE(RunUntilShown(ScreenManager::kSettings, 30));
    Frames(30);
    auto state = [&](const Ref<ui::Text>& icon) {
        return icon->transform().parent()->Find("State")->gameObject().GetComponent<ui::Text>()->text;
    };
    EXPECT_EQ(state(ui().HapticImg), "OFF");
    EXPECT_EQ(state(ui().AutoCameraImage), "ON");
    struct Step {
        const char* button;
        int haptic, camera;
        const char* hapticLook;
        const char* cameraLook;
    } steps[] = {
        {"HapticToggle", 0, 0, "ON", "ON"},
        {"AutoCameraToggle", 0, 1, "ON", "OFF"},
        {"HapticToggle", 1, 1, "OFF", "OFF"},
        {"AutoCameraToggle", 1, 0, "OFF", "ON"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.button);
        ASSERT_TRUE(Tap(s.button));
        EXPECT_EQ(save::isHapticOn.Get(), s.haptic);
        EXPECT_EQ(save::isAutoCameraOn.Get(), s.camera);
        EXPECT_EQ(state(ui().HapticImg), s.hapticLook);
        EXPECT_EQ(state(ui().AutoCameraImage), s.cameraLook);
    }
    // Sound and music: on by default, each press saved and shown at once.
    EXPECT_EQ(state(ui().SoundImg), "ON");
    EXPECT_EQ(state(ui().MusicImg), "ON");
    ASSERT_TRUE(Tap("SoundToggle"));
    EXPECT_EQ(save::isSoundOn.Get(), 0);
    EXPECT_EQ(state(ui().SoundImg), "OFF");
    EXPECT_EQ(state(ui().MusicImg), "ON");
    ASSERT_TRUE(Tap("MusicToggle"));
    EXPECT_EQ(save::isMusicOn.Get(), 0);
    EXPECT_EQ(state(ui().MusicImg), "OFF");
    ASSERT_TRUE(Tap("SoundToggle"));
    EXPECT_EQ(save::isSoundOn.Get(), 1);
    EXPECT_EQ(state(ui().SoundImg), "ON");
    // The board cannot be reached under the settings: its buttons are covered.
    EXPECT_EQ(Pressable("BuyPawn"), nullptr);
    ASSERT_TRUE(Tap("SettingsClose"));
    ASSERT_TRUE(RunUntil([&] { return Pressable("BuyPawn") != nullptr; }, 60));
}

// The player's turn offers the sword, the computer's the shield with its countdown.
class Powers : public ScreensRun {
  public:
    void Play(int level, bool aim = false) {
        save::totalSwordAmount.Set(2);
        save::totalShielAmount.Set(2);
        Begin(level, false, aim);
        ASSERT_TRUE(Tap("PlayButton"));
        ASSERT_TRUE(RunUntilPlaying());
    }
    bool Offered(int index) { return ui().PowerOffered(index); }
    float Alpha(int index) { return ui().PowerObjectsCG[index]->alpha; }
    // Where the button is drawn now, in play-area pixels.
    ui::UiRect Drawn(int index) {
        return ui::UiSystem::Of(*scene)
            .ScreenRectOf(*ui().PowerObjects[index].ObjectRef)
            .value_or(ui::UiRect{});
    }
    bool OnScreen(const ui::UiRect& r) {
        return r.min.x >= 0 && r.min.y >= 0 && r.max.x <= float(Screen::width) &&
               r.max.y <= float(Screen::height);
    }
    static bool Empty(const ui::UiRect& r) { return r.width() <= 0.f || r.height() <= 0.f; }
};

TEST_F(Powers, TheSwordIsOfferedOnThePlayersTurnAndUsedOnce) {
    Play(5);
    ASSERT_TRUE(RunUntil([&] { return gm().currentPlayerTurn == 1; }, 2000));
    Frames(30);
    EXPECT_TRUE(Offered(1));
    EXPECT_FLOAT_EQ(Alpha(1), 1.f);
    EXPECT_FALSE(Offered(0));
    // The offered button has grown in whole on the screen; the other rests hidden.
    EXPECT_FALSE(Empty(Drawn(1)));
    EXPECT_TRUE(OnScreen(Drawn(1)));
    EXPECT_TRUE(Empty(Drawn(0)));
    ASSERT_TRUE(Tap("SwordButton"));
    EXPECT_EQ(save::totalSwordAmount.Get(), 1);
    EXPECT_TRUE(Globals.isSwordPower);
    EXPECT_FALSE(Offered(1));
    EXPECT_EQ(ui().SwordsAmountGameText->text, "1");
    // A power at work is not offered again, and a second press uses nothing.
    ui().TurnOnPowers(1);
    EXPECT_FALSE(Offered(1));
    Tap("SwordButton");
    ui().StartSword();
    EXPECT_EQ(save::totalSwordAmount.Get(), 1);
    EXPECT_EQ(Count("power", "what", "sword"), 1);
}

TEST_F(Powers, TheShieldsOfferClosesWhenItsCountdownRunsOut) {
    Play(5, true);  // the player's shot hands the turn to the computer
    ASSERT_TRUE(RunUntil([&] { return gm().currentPlayerTurn > 1 && Offered(0); }, 6000));
    const double offered = Time::time;
    EXPECT_GT(ui().SliderDillerTimerShield->fillAmount, 0.5f);
    ASSERT_TRUE(RunUntil([&] { return !Offered(0); }, 600));
    EXPECT_NEAR(Time::time - offered, ui().ShieldTime, 0.1);
    EXPECT_FLOAT_EQ(Alpha(0), ui().PowerOffOpacity);
    // Withdrawn, it shrinks away out of sight.
    ASSERT_TRUE(RunUntil([&] { return Empty(Drawn(0)); }, 120));
    EXPECT_FLOAT_EQ(ui().SliderDillerTimerShield->fillAmount, 0.f);
    EXPECT_EQ(save::totalShielAmount.Get(), 2);
}

TEST_F(Powers, NothingIsOfferedWithThePowersVariantOffAndAnOfferIsWithdrawnWhenItGoesOff) {
    Play(5);
    ASSERT_TRUE(RunUntil([&] { return gm().currentPlayerTurn == 1 && Offered(1); }, 2000));
    save::SelectedBoosterIndex.Set(0);
    ui().TurnOffPowers(1);
    EXPECT_FALSE(Offered(1));
    ui().TurnOnPowers(1);
    ui().TurnOnPowers(0);
    EXPECT_FALSE(Offered(1));
    EXPECT_FALSE(Offered(0));
    Tap("SwordButton");
    EXPECT_EQ(save::totalSwordAmount.Get(), 2);
}

TEST_F(Powers, PowersStayHiddenBelowTheirUnlockLevels) {
    Play(2);
    EXPECT_LT(2, ui().SwordActivatedLevel);
    EXPECT_FALSE(ui().PowerObjects[1].ObjectRef->activeSelf());
    EXPECT_FALSE(ui().PowerObjects[0].ObjectRef->activeSelf());
}

}  // namespace
}  // namespace pf::screenstest
