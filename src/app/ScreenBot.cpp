#include "app/ScreenBot.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"

namespace pf {

namespace {
// A button once pressed is left alone while its screen goes on (a player does not press twice).
constexpr int kPressAgainFrames = 240;
}  // namespace

ScreenBot::ScreenBot(HomeScene& scene) : h_(scene) {
    if (!h_.screens || !h_.screens->stack) return;
    for (ui::Button* b : h_.screens->stack->gameObject().GetComponentsInChildren<ui::Button>(true))
        buttons_[b->gameObject().name] = b;
}

std::vector<std::string> ScreenBot::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, b] : buttons_) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

ui::Button* ScreenBot::Find(const std::string& name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : it->second.Get();
}

ui::Button* ScreenBot::Pressable(const std::string& name) const {
    ui::Button* b = Find(name);
    if (!b || !b->isActiveAndEnabled() || !b->interactable) return nullptr;
    ui::UiSystem& ui = ui::UiSystem::Of(*h_.scene);
    auto rect = ui.ScreenRectOf(b->gameObject());
    if (!rect || rect->width() < 4 || rect->height() < 4) return nullptr;
    return ui.ButtonAt(rect->center()) == b ? b : nullptr;
}

ui::Button* ScreenBot::Choice(bool mayPlay) const {
    ScreenManager* sm = h_.screens;
    ScreenStack* stack = sm ? sm->stack.Get() : nullptr;
    if (!stack || sm->reloading()) return nullptr;
    auto first = [&](std::initializer_list<const char*> names) -> ui::Button* {
        for (const char* n : names)
            if (ui::Button* b = Pressable(n)) return b;
        return nullptr;
    };
    const std::string modal = stack->TopModal();
    if (modal == ScreenManager::kNextRound) return first({"NextRoundButton"});
    if (modal == ScreenManager::kRating) return first({"RateLater"});
    if (modal == ScreenManager::kReward) return first({"RewardCollect"});
    if (modal == ScreenManager::kReward2)
        return first({"okBtn", "CollectbtnDirect", "ExtraFillNoThanksBtn", "CollectNothanksbtnobject"});
    if (modal == ScreenManager::kExtraPawn) return first({"ExtraPawnNoThanks"});
    if (modal == ScreenManager::kSettings) return first({"SettingsClose"});
    if (!modal.empty()) return nullptr;
    // A second chance when one is offered (a video pays for it), else on to the next level.
    if (stack->IsShown(ScreenManager::kGameOver))
        return first({"MoveBackLevel", "ReviveLevel", "continueNoDoublebtn", "continueButtonG4",
                      "continueNoSkipbtn", "TryAgain", "continueNoRevivebtn"});
    if (mayPlay && stack->IsShown(ScreenManager::kStart)) return first({"PlayButton"});
    return nullptr;
}

void ScreenBot::BeforeFrame(bool mayPlay) {
    PointerInput* input = h_.input;
    ++sincePress_;
    if (!input || input->isPressed() || input->hasPendingEvents()) return;
    ui::Button* b = Choice(mayPlay);
    if (b && b == pressed_.Get() && sincePress_ < kPressAgainFrames) b = nullptr;
    if (b != seen_.Get()) {
        seen_ = b;
        lookSince_ = Time::time;
    }
    if (!b || Time::time - lookSince_ < lookSeconds) return;
    auto rect = ui::UiSystem::Of(*h_.scene).ScreenRectOf(b->gameObject());
    if (!rect) return;
    input->Drag(rect->center(), rect->center(), 1);
    ++presses_;
    pressed_ = b;
    sincePress_ = 0;
    seen_.Reset();
}

}  // namespace pf
