/*
 * Drives a whole level for the screen tests, standing in for a player's finger. A test calls Begin
 * to start the level, then taps buttons and decides rounds while frames advance, and reads results
 * back from the screens, the event log and the recorded ad requests. The accessors follow the
 * runner's current level, so they need Begin first.
 */
#include "ScreensRun.h"

#include "app/ScreenBot.h"
#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "match/GameManager.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"
#include "ui/UIManager.h"

namespace pf::screenstest {

void ScreensRun::SetUp() {
    LevelRun::SetUp();
    // Tests call TearDown and SetUp between cases, so a fresh object drops the earlier requests
    // and availability.
    ads = TestAds{};
    AdsService::Install(&ads);
}

void ScreensRun::TearDown() {
    LevelRun::TearDown();
    // Uninstalled last, so the service stays in place while the level is torn down.
    AdsService::Install(nullptr);
}

void ScreensRun::Begin(int level, bool video, bool aim) {
    ads.available = video;
    Start(level, 1, [aim](LevelRunnerOptions& o) {
        o.screenBot = false;
        if (aim) o.bot = BotKind::Aim;
    });
    // The loader's steps, the entry, and the scene's fade-in that keeps presses off the screens.
    RunUntil([&] { return runner->current() && runner->current()->match.gm; }, 10);
    Frames(70);
}

ScreenManager& ScreensRun::screens() {
    return *runner->current()->home.screens;
}
UIManager& ScreensRun::ui() {
    return *runner->current()->home.ui;
}
ScreenStack& ScreensRun::stack() {
    return *screens().stack;
}

ui::Button* ScreensRun::Pressable(const std::string& name) {
    ScreenBot probe(runner->current()->home);
    return probe.Pressable(name);
}

bool ScreensRun::Visible(const std::string& name) {
    ScreenBot probe(runner->current()->home);
    ui::Button* b = probe.Find(name);
    // Counts a covered button too, unlike Pressable.
    return b && b->gameObject().activeInHierarchy();
}

bool ScreensRun::Tap(const std::string& name) {
    ui::Button* b = Pressable(name);
    if (!b) return false;
    auto rect = ui::UiSystem::Of(*scene).ScreenRectOf(b->gameObject());
    // A drag that starts and ends at the same point acts as a tap.
    runner->current()->home.input->Drag(rect->center(), rect->center(), 1);
    Frames(4);
    return true;
}

std::vector<std::string> ScreensRun::LevelEndButtons() {
    std::vector<std::string> out;
    for (const char* n : {"DoubleCoin", "continueButtonG4", "continueNoDoublebtn", "SkipLevel", "ReviveLevel",
                          "TryAgain", "continueNoSkipbtn", "continueNoRevivebtn", "NextButtonG4"})
        if (Visible(n)) out.push_back(n);
    return out;
}

void ScreensRun::DecideRound(bool win) {
    ASSERT_TRUE(RunUntilPlaying());
    // Taken before the push: with one round logged, the wait ends at the second. It stops at that
    // event, so callers still wait for the screen.
    const size_t rounds = Events("round").size();
    if (win)
        PushComputerKings();
    else
        PushPlayerKing();
    ASSERT_TRUE(RunUntil([&] { return Events("round").size() > rounds; }, 600));
}

bool ScreensRun::RunUntilShown(const std::string& screen, int maxFrames) {
    return RunUntil([&] { return stack().IsShown(screen); }, maxFrames);
}

int ScreensRun::Count(const std::string& ev, const std::string& key, const std::string& value) const {
    int n = 0;
    for (const Json& e : Events(ev))
        if (key.empty() || (e.contains(key) && e[key].is_string() && e[key] == value)) ++n;
    return n;
}

}  // namespace pf::screenstest
