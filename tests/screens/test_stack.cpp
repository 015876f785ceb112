// The screen stack (one popup at a time, nothing pressable beneath it, the trace of each
// change), the loader's bar over the scene's real load, and the links: only the content's
// https addresses open.

#include <gtest/gtest.h>

#include "ScreensRun.h"
#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "services/LinkService.h"
#include "ui/CustomeLoader.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"

namespace pf::screenstest {
namespace {

TEST_F(ScreensRun, OnePopupShowsAtATimeAndCoversEverythingBeneathIt) {
    Begin(4);
    ASSERT_TRUE(Pressable("BuyPawn"));
    screens().ExtraSettingScreenOn();
    screens().OnRaingPopUp();
    Frames(30);
    EXPECT_EQ(stack().TopModal(), ScreenManager::kSettings);
    EXPECT_EQ(stack().waiting().size(), 1u);
    EXPECT_FALSE(stack().IsShown(ScreenManager::kRating));
    for (const char* covered : {"BuyPawn", "BuyCell", "PlayButton", "RateLater"})
        EXPECT_EQ(Pressable(covered), nullptr) << covered;
    ASSERT_TRUE(Tap("SettingsClose"));
    Frames(30);
    // The waiting popup comes next, alone on top.
    EXPECT_EQ(stack().TopModal(), ScreenManager::kRating);
    EXPECT_EQ(Pressable("BuyPawn"), nullptr);
    ASSERT_TRUE(Tap("RateLater"));
    ASSERT_TRUE(RunUntil([&] { return Pressable("BuyPawn") != nullptr; }, 60));
    std::vector<std::string> shown;
    for (const Json& e : Events("screen"))
        shown.push_back(e["name"].get<std::string>() + (e["shown"].get<bool>() ? " on" : " off"));
    EXPECT_EQ(shown, (std::vector<std::string>{"StartScreen on", "ExtraSetting on", "ExtraSetting off",
                                               "RatingPopUp on", "RatingPopUp off"}));
    EXPECT_EQ(Count("press", "button", "SettingsClose"), 1);
}

TEST_F(ScreensRun, TheLoadersBarFollowsTheGameScenesLoadStepByStep) {
    save::CurrentLevel.Set(4);
    save::TComplete.Set(1);
    save::isHomeTuteOne.Set(2);
    scene = std::make_unique<Scene>();
    LevelRunnerOptions o;
    o.bot = BotKind::None;
    o.homeBot = false;
    o.screenBot = false;
    runner = std::make_unique<LevelRunner>(*scene, content, o);
    runner->Begin();
    CustomeLoader* loader = scene->FindObjectOfType<CustomeLoader>();
    ASSERT_NE(loader, nullptr);
    std::vector<float> bar{loader->progress};
    while (runner->scenes().loading()) {
        Frames(1);
        bar.push_back(loader->progress);
    }
    // Three steps (the home, the match, its controller): a third each, full as the last ends.
    ASSERT_EQ(bar.size(), 3u);
    EXPECT_NEAR(bar[0], 1 / 3.f, 1e-6);
    EXPECT_NEAR(bar[1], 2 / 3.f, 1e-6);
    EXPECT_EQ(bar[2], 1.f);
    EXPECT_FLOAT_EQ(loader->LoadingSlider->fillAmount, 1.f);
    // Loaded, it fades out and goes.
    Frames(30);
    EXPECT_EQ(scene->FindObjectOfType<CustomeLoader>(), nullptr);
}

TEST(Links, OnlyTheContentsHttpsAddressesOpen) {
    LocalLinks links;
    std::vector<std::string> opened;
    links.opener = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    const std::string store = "https://play.example.com/store/apps/details?id=com.pawnfall.game";
    links.Allow({store, "http://example.com/plain", "javascript:alert(1)"});
    struct Case {
        std::string url;
        bool opens;
    } cases[] = {
        {store, true},
        {"http://example.com/plain", false},  // listed, but not https
        {"javascript:alert(1)", false},
        {"https://evil.example.com/", false},  // https, but not listed
        {store + " ", false},
        {"https://user@play.example.com/", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(links.Open(c.url), c.opens) << c.url;
    EXPECT_EQ(opened, std::vector<std::string>{store});
    EXPECT_EQ(links.opened, std::vector<std::string>{store});
}

TEST_F(ScreensRun, FiveStarsOpenTheStorePageAndCloseThePrompt) {
    LocalLinks links;
    links.Allow({content.screens.ratingUrl, content.screens.privacyUrl});
    LinkService::Install(&links);
    Begin(4);
    screens().OnRaingPopUp();
    Frames(30);
    ASSERT_TRUE(Tap("Star5"));
    // Five stars go to the store page and close the prompt (fewer thank the player instead).
    EXPECT_EQ(links.opened, std::vector<std::string>{content.screens.ratingUrl});
    EXPECT_FALSE(screens().ThanksObj->activeSelf());
    EXPECT_FALSE(stack().IsShown(ScreenManager::kRating));
    LinkService::Install(nullptr);
}

}  // namespace
}  // namespace pf::screenstest
