// The matchmaking screen's timings: the portrait column scrolls, the chosen portrait is
// matched after matchingDelay and glides to the window's centre, the opponent's name
// replaces "Searching...", and the match comes after AIToGamePlayTime. Rank badges clamp
// to the list.

#include <gtest/gtest.h>

#include "ScreensRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/MatchMakingManager.h"
#include "ui/MatchingScreenManager.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"
#include "ui/UIManager.h"

namespace pf::screenstest {
namespace {

TEST_F(ScreensRun, TheSearchScrollsStopsOnTheOpponentAndStartsTheMatchOnTime) {
    Begin(4);
    MatchMakingManager& mm = *MatchMakingManager::Instance;
    MatchingScreenManager& m = *MatchingScreenManager::Instance;
    const MatchmakingTimings& t = content.screens.matchmaking;
    ASSERT_TRUE(Tap("PlayButton"));
    // The search starts with the press.
    const double start = Events("press").back()["t"].get<double>();
    EXPECT_TRUE(stack().IsShown(ScreenManager::kMatchMaking));
    EXPECT_TRUE(m.isMatching);
    EXPECT_TRUE(mm.Player2TextNew->gameObject().activeSelf());
    EXPECT_FALSE(mm.Player2TextOld->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(mm.VSImage->transform().localScale.x, 0.f);
    // Matched once matchingDelay has passed.
    ASSERT_TRUE(RunUntil([&] { return m.ismatched; }, 600));
    EXPECT_NEAR(Time::time - start, t.matchingDelay, 2 * kFrame);
    // The chosen portrait comes to rest in the window's centre; the name replaces the search.
    ASSERT_TRUE(RunUntil([&] { return !m.isMatching; }, 600));
    EXPECT_EQ(m.mainOpponentImage->anchoredPosition, Vec2(0.f));
    ASSERT_TRUE(RunUntil([&] { return mm.Player2TextOld->gameObject().activeSelf(); }, 60));
    const std::string name = mm.Player2TextOld->text;
    EXPECT_NE(std::find(content.screens.dummyNameString.begin(), content.screens.dummyNameString.end(), name),
              content.screens.dummyNameString.end());
    EXPECT_FALSE(mm.Player2TextNew->gameObject().activeSelf());
    Frames(30);
    EXPECT_FLOAT_EQ(mm.VSImage->transform().localScale.x, 1.f);
    EXPECT_LT(Time::time - start, t.AIToGamePlayTime);
    // The match comes after AIToGamePlayTime, through the screen flow's start.
    ASSERT_TRUE(RunUntil([&] { return !stack().IsShown(ScreenManager::kMatchMaking); }, 600));
    EXPECT_NEAR(Time::time - start, t.AIToGamePlayTime, 2 * kFrame);
    EXPECT_TRUE(stack().IsShown(ScreenManager::kGamePlay));
}

TEST_F(ScreensRun, RankBadgesClampToTheList) {
    Begin(4);
    const auto& badges = content.screens.RankingImages;
    struct Case {
        int level;
        size_t badge;
    } cases[] = {
        {-3, 0}, {0, 0}, {2, 2}, {int(badges.size()) - 1, badges.size() - 1}, {9999, badges.size() - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_NE(ui().BadgeFor(c.level), nullptr);
        EXPECT_EQ(ui().BadgeFor(c.level), &ui().RankingImages[c.badge]);
        MatchMakingManager::Instance->UpdateAiRankImage(c.level);
        Frames(1);
        ui::Text* shown = nullptr;
        for (ui::Text* txt : ui().AIRankKImage->GetComponentsInChildren<ui::Text>(true))
            if (txt->gameObject().name == "Name" && !txt->gameObject().destroyQueued()) shown = txt;
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text, badges[c.badge].name);
    }
}

}  // namespace
}  // namespace pf::screenstest
