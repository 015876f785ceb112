/*
 * Chooses one button at a time and taps it through the pointer input. BeforeFrame drives
 * everything: a video panel's close button comes first, then the next step of a shop visit, then
 * the answer to the popup or screen on show. A choice has to stay the same for lookSeconds before
 * it is tapped, and choosing starts over on each free frame. The tap also updates the state that
 * later choices read: offers already taken, shop steps already tried and the last button pressed.
 */
#include "app/ScreenBot.h"

#include <algorithm>

#include "economy/DataHandler.h"
#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "shop/ShopItemScript.h"
#include "shop/ShopNew.h"
#include "ui/AdPanelView.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"

namespace pf {

namespace {
// A button once pressed is left alone while its screen goes on (a player does not press twice).
constexpr int kPressAgainFrames = 240;
// A visit whose shop button does not come up in this many frames is given up.
constexpr int kShopWaitFrames = 900;
}  // namespace

// Indexes the buttons under the screen stack once, by object name; of two with the same name the
// later one stays. Without screens or a stack the map stays empty, so every lookup by name gives
// null.
ScreenBot::ScreenBot(HomeScene& scene) : h_(scene) {
    if (!h_.screens || !h_.screens->stack) return;
    for (ui::Button* b : h_.screens->stack->gameObject().GetComponentsInChildren<ui::Button>(true))
        buttons_[b->gameObject().name] = b;
}

// Sorted because an unordered_map's iteration order is not fixed.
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

// The tap will land on the rectangle's centre, so the hit test there must give this very button;
// anything lying over it makes the result null. Rectangles under 4 units in width or height are
// refused too.
ui::Button* ScreenBot::Pressable(const std::string& name) const {
    ui::Button* b = Find(name);
    if (!b || !b->isActiveAndEnabled() || !b->interactable) return nullptr;
    ui::UiSystem& ui = ui::UiSystem::Of(*h_.scene);
    auto rect = ui.ScreenRectOf(b->gameObject());
    if (!rect || rect->width() < 4 || rect->height() < 4) return nullptr;
    return ui.ButtonAt(rect->center()) == b ? b : nullptr;
}

// Pressable, narrowed to offers not yet taken; BeforeFrame fills offersTaken_ when it taps one.
// With takeOffers off it gives null, so callers fall through to their refusing buttons.
ui::Button* ScreenBot::Offer(const std::string& name) const {
    if (!takeOffers) return nullptr;
    ui::Button* b = Pressable(name);
    if (!b) return nullptr;
    for (const Ref<ui::Button>& t : offersTaken_)
        if (t.Get() == b) return nullptr;
    return b;
}

// The close button is reached through the panel itself, not the name map, and counts only once the
// countdown is at zero and the panel allows closing.
ui::Button* ScreenBot::PanelClose() const {
    AdPanelView* v = AdPanelView::Instance;
    if (!v || !v->panelShown()) return nullptr;
    // A player watches to the reward, then closes.
    ui::Button* b = v->closeButton.Get();
    if (!b || !v->closable() || v->secondsLeft() > 0) return nullptr;
    auto rect = ui::UiSystem::Of(*h_.scene).ScreenRectOf(b->gameObject());
    return rect && ui::UiSystem::Of(*h_.scene).ButtonAt(rect->center()) == b ? b : nullptr;
}

// Picks the answer without changing any state, so it can be asked at any time. A shown video panel
// hides every other choice, even while its close button is not ready. Each name list is in order
// of preference: the first pressable one wins.
ui::Button* ScreenBot::Choice(bool mayPlay) const {
    if (AdPanelView* v = AdPanelView::Instance; v && v->panelShown()) return PanelClose();
    ScreenManager* sm = h_.screens;
    ScreenStack* stack = sm ? sm->stack.Get() : nullptr;
    if (!stack || sm->reloading()) return nullptr;
    auto first = [&](std::initializer_list<const char*> names) -> ui::Button* {
        for (const char* n : names)
            if (ui::Button* b = Pressable(n)) return b;
        return nullptr;
    };
    const std::string modal = stack->TopModal();
    auto offer = [&](std::initializer_list<const char*> names) -> ui::Button* {
        for (const char* n : names)
            if (ui::Button* b = Offer(n)) return b;
        return nullptr;
    };
    if (modal == ScreenManager::kNextRound) return first({"NextRoundButton"});
    if (modal == ScreenManager::kRating) return first({"RateLater"});
    if (modal == ScreenManager::kReward) return first({"RewardCollect"});
    // Offers come before refusals, so a bot that takes no offers, or has used them up, ends at the
    // second list.
    if (modal == ScreenManager::kReward2) {
        if (ui::Button* b = offer({"ExtraFillBtn", "Collectbtn"})) return b;
        return first({"okBtn", "CollectbtnDirect", "ExtraFillNoThanksBtn", "CollectNothanksbtnobject"});
    }
    if (modal == ScreenManager::kExtraPawn) {
        if (ui::Button* b = offer({"ExtraPawnWatch"})) return b;
        return first({"ExtraPawnNoThanks"});
    }
    if (modal == ScreenManager::kSettings) return first({"SettingsClose"});
    // A popup not handled above blocks the screens beneath it, so the bot waits.
    if (!modal.empty()) return nullptr;
    // A second chance when one is offered (a video pays for it), else on to the next level.
    if (stack->IsShown(ScreenManager::kGameOver)) {
        if (ui::Button* b = offer({"MoveBackLevel", "ReviveLevel"})) return b;
        if (ui::Button* b = offer({"DoubleCoin"})) return b;
        // At saved level 4 the skip is taken if the double is not available; at level 5 it is
        // passed over.
        if (ScreenManager::SavedLevel() % 2 == 0)
            if (ui::Button* b = offer({"SkipLevel"})) return b;
        return first({"continueNoDoublebtn", "continueButtonG4", "continueNoSkipbtn", "TryAgain",
                      "continueNoRevivebtn"});
    }
    if (mayPlay && stack->IsShown(ScreenManager::kStart)) return first({"PlayButton"});
    return nullptr;
}

// Levels 3, 5, 6, 9, 10, 12 and 15 are due; 4, 7 and 8 are not.
bool ScreenBot::ShopVisitDue(int level) {
    return level % 3 == 0 || level % 5 == 0;
}

// Stays true during the visit as well, since only the Done step ends it.
bool ScreenBot::WantsShop() const {
    return visitShop && ShopNew::Instance && shopStep_ != ShopStep::Done &&
           ShopVisitDue(save::CurrentLevel.Get());
}

// Called once per free frame, it moves shopStep_ forward and returns the button for the current
// step. Null means wait while a visit is under way. Done is final, so a bot makes at most one
// visit.
ui::Button* ScreenBot::ShopChoice() {
    ScreenManager* sm = h_.screens;
    ScreenStack* stack = sm ? sm->stack.Get() : nullptr;
    ShopNew* shop = ShopNew::Instance;
    if (!stack || !shop || sm->reloading() || shopStep_ == ShopStep::Done) return nullptr;
    const int level = save::CurrentLevel.Get();
    const bool open = stack->TopModal() == ScreenManager::kShop;
    if (shopStep_ == ShopStep::Closed) {
        // The visit begins when the shop is seen on top, not when its button is tapped, so a tap
        // that opens nothing leaves the step at Closed.
        if (open) {
            shopStep_ = ShopStep::Tab;
        } else {
            if (!WantsShop() || !stack->TopModal().empty() || !stack->IsShown(ScreenManager::kStart))
                return nullptr;
            // Counts only frames on which the start screen is up with no popup over it; on the
            // 901st the visit is given up.
            if (++shopWaited_ > kShopWaitFrames) shopStep_ = ShopStep::Done;
            return Pressable("ShopButton");
        }
    }
    // Once begun, the visit ends as soon as the shop is no longer the top popup, which is also how
    // a tap on ShopClose completes it.
    if (!open) {
        shopStep_ = ShopStep::Done;
        return nullptr;
    }
    // The shop's lesson first: the upgrade its hands point at.
    if (save::ShopTutActivated.Get() == 1)
        if (ui::Button* b = Pressable("ShopUpgradeFlick")) return b;
    // Each step either returns a button or moves on to the next within the same call, so a step
    // with nothing to press costs no frame. The loop ends because steps only go forward and Close
    // returns.
    for (;;) {
        switch (shopStep_) {
            case ShopStep::Tab:
                // The models tab on odd levels, the skins on even ones.
                if (level % 2 == 1 && shop->CurrentItemPackIndex != ShopNew::kModels)
                    if (ui::Button* b = Pressable("ShopTabModels")) return b;
                shopStep_ = ShopStep::Page;
                break;
            case ShopStep::Page:
                // A purchase still running holds the step, so nothing is tapped until it finishes.
                if (shop->isPurchasing) return nullptr;
                if (!pageTried_ && DataHandler::DiamondValue() >=
                                       ShopNew::PagePrice(shop->CurrentItemPacksDifferentPackIndex))
                    if (ui::Button* b = Pressable("ShopOpenButton")) return b;
                shopStep_ = ShopStep::Select;
                break;
            case ShopStep::Select: {
                if (shop->isPurchasing) return nullptr;
                const int tab = shop->CurrentItemPackIndex, page = shop->CurrentItemPacksDifferentPackIndex;
                // The casts turn a negative index into a huge one, so a single comparison rejects
                // both ends of the range.
                if (!selectTried_ && size_t(tab) < shop->items.size() &&
                    size_t(page) < shop->items[size_t(tab)].size())
                    for (auto& w : shop->items[size_t(tab)][size_t(page)])
                        if (ShopItemScript* item = w.Get(); item && item->Purchased() && !item->selected())
                            if (ui::Button* b = Pressable(item->gameObject().name)) return b;
                shopStep_ = ShopStep::Power;
                break;
            }
            case ShopStep::Power:
                // Level 6 buys the sword, level 9 the shield.
                if (!powerTried_)
                    if (ui::Button* b = Pressable(level % 2 == 0 ? "ShopBuySword" : "ShopBuyShield"))
                        return b;
                shopStep_ = ShopStep::Close;
                break;
            case ShopStep::Close:
                return Pressable("ShopClose");
            default:
                return nullptr;
        }
    }
}

// Makes at most one tap per call. The press counter advances even on frames that return early, so
// the wait before pressing again counts all frames.
void ScreenBot::BeforeFrame(bool mayPlay) {
    PointerInput* input = h_.input;
    ++sincePress_;
    // A tap still being played out must finish before another is queued.
    if (!input || input->isPressed() || input->hasPendingEvents()) return;
    if (ui::Button* close = PanelClose()) {
        // Game time may stand still under the panel: the look is real time.
        if (panelSince_ < 0) panelSince_ = Time::unscaledTime;
        if (Time::unscaledTime - panelSince_ < lookSeconds) return;
        auto rect = ui::UiSystem::Of(*h_.scene).ScreenRectOf(close->gameObject());
        if (!rect) return;
        // A drag that starts and ends at the same point is a tap.
        input->Drag(rect->center(), rect->center(), 1);
        ++presses_;
        panelSince_ = -1;
        return;
    }
    panelSince_ = -1;
    ui::Button* b = ShopChoice();
    // During a visit a null from ShopChoice means wait, so the other screens are not consulted;
    // before the shop opens both are tried.
    if (!b && !Visiting()) b = Choice(mayPlay);
    // Clearing b also clears seen_, so after the 240 frames the button must be looked at afresh
    // before a second tap.
    if (b && b == pressed_.Get() && sincePress_ < kPressAgainFrames) b = nullptr;
    // A different choice restarts the look, so a button that flickers in and out is not tapped.
    if (b != seen_.Get()) {
        seen_ = b;
        lookSince_ = Time::time;
    }
    if (!b || Time::time - lookSince_ < lookSeconds) return;
    auto rect = ui::UiSystem::Of(*h_.scene).ScreenRectOf(b->gameObject());
    if (!rect) return;
    input->Drag(rect->center(), rect->center(), 1);
    const std::string& name = b->gameObject().name;
    // These flags record the attempt, not its success: a step that bought nothing is not repeated.
    if (name == "ShopOpenButton") pageTried_ = true;
    if (name.rfind("ShopItem", 0) == 0) selectTried_ = true;
    if (name == "ShopBuySword" || name == "ShopBuyShield") powerTried_ = true;
    ++presses_;
    // From here on Offer refuses these buttons.
    for (const char* name : {"DoubleCoin", "SkipLevel", "ExtraFillBtn", "Collectbtn", "ExtraPawnWatch"})
        if (b->gameObject().name == name) offersTaken_.push_back(b);
    pressed_ = b;
    sincePress_ = 0;
    seen_.Reset();
}

}  // namespace pf
