/*
 * Decides on which frame to take a picture of a named moment. AfterFrame polls Holds and fires
 * once the moment has held without a break for HoldSeconds. Polling is not passive: for the
 * settings and the shop it also opens the screen and steers it to the wanted state, one step per
 * frame. Times are unscaled, so a paused or slowed game does not delay the picture.
 */
#include "app/ScreenCue.h"

#include "app/LevelRunner.h"
#include "economy/DataHandler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "match/GameManager.h"
#include "services/AdsManager.h"
#include "ui/AdPanelView.h"
#include "shop/ShopNew.h"
#include "ui/CustomeLoader.h"
#include "ui/MatchMakingManager.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"
#include "ui/UIManager.h"

namespace pf {

// How long Holds must stay true, in real seconds. Zero for the loader makes it fire on the first
// frame that matches, as its progress may soon pass.
double ScreenCue::HoldSeconds() const {
    if (moment_ == "loader") return 0;
    if (moment_ == "home" || moment_ == "settings") return 1.2;
    if (moment_ == "win" || moment_ == "loss") return 2.2;
    if (moment_ == "reward-bar") return 2.6;
    if (moment_ == "matchmaking") return 0.4;
    if (moment_ == "video") return 1.5;
    if (moment_ == "shop-roulette") return 0.5;  // mid-spin: the roulette runs 1 to 1.4 s
    return 0.6;
}

// Whether the moment is on screen now. The loader and the video are tested first because they do
// not need the stack, UI and match that the other moments require.
bool ScreenCue::Holds(LevelRunner& runner) {
    if (moment_ == "loader") {
        const CustomeLoader* l =
            runner.current() ? runner.current()->home.scene->FindObjectOfType<CustomeLoader>() : nullptr;
        // Both ends are excluded, so the picture shows a bar part way.
        return l && l->progress > 0 && l->progress < 1;
    }
    if (moment_ == "video") {
        // A rewarded video's panel, part way through its countdown.
        const AdPanelView* v = AdPanelView::Instance;
        const AdsManager* ads = AdsManager::Instance;
        return v && v->panelShown() && ads && ads->isaadShowing;
    }
    LevelScene* level = runner.current();
    ScreenManager* sm = level ? level->home.screens : nullptr;
    ScreenStack* stack = sm ? sm->stack.Get() : nullptr;
    UIManager* ui = level ? level->home.ui : nullptr;
    const GameManager* gm = level ? level->match.gm : nullptr;
    if (!stack || !ui || !gm) return false;
    if (moment_ == "home") return stack->IsShown(ScreenManager::kStart) && stack->TopModal().empty();
    if (moment_ == "settings") {
        // Opens the settings from the start screen when they are not up yet; the result is then
        // read from the stack, so a screen that is not shown at once is simply polled again.
        if (stack->IsShown(ScreenManager::kStart) && !stack->IsShown(ScreenManager::kSettings))
            sm->ExtraSettingScreenOn();
        return stack->IsShown(ScreenManager::kSettings);
    }
    if (moment_ == "matchmaking") {
        const MatchMakingManager* mm = MatchMakingManager::Instance;
        return stack->IsShown(ScreenManager::kMatchMaking) && mm && mm->Player2TextOld &&
               mm->Player2TextOld->gameObject().activeSelf();
    }
    // Turn 1 is the player's and higher turns the computers'; power 1 is the sword and power 0 the
    // shield.
    if (moment_ == "sword-offer") return gm->currentPlayerTurn == 1 && ui->PowerOffered(1);
    if (moment_ == "shield-offer") return gm->currentPlayerTurn > 1 && ui->PowerOffered(0);
    if (moment_ == "next-round") return stack->TopModal() == ScreenManager::kNextRound;
    // Waits for popups to clear, so a reward over the win screen restarts the hold.
    if (moment_ == "win")
        return stack->IsShown(ScreenManager::kGameOver) && gm->levelComplete() && stack->TopModal().empty();
    if (moment_ == "loss") return stack->IsShown(ScreenManager::kGameOver) && !gm->levelComplete();
    if (moment_ == "reward-bar") return stack->TopModal() == ScreenManager::kReward2;
    // Any name beginning with "shop" goes here; other unknown names never hold.
    if (moment_.rfind("shop", 0) == 0) return ShopHolds(*level);
    return false;
}

// The shop, opened for the picture from the home screen, on the tab and page the moment
// names; for the roulette a page is opened (coins are added when short: pictures are taken
// on a scratch data folder).
bool ScreenCue::ShopHolds(LevelScene& level) {
    // Each call makes at most one correction (open, tab, page) and returns false, leaving the next
    // frame to check the result.
    ShopNew* shop = level.home.shop;
    ScreenStack* stack = level.home.screens->stack.Get();
    if (!shop) return false;
    if (!stack->IsShown(ScreenManager::kShop)) {
        if (stack->IsShown(ScreenManager::kStart) && stack->TopModal().empty()) shop->OpenShop();
        // Stamped again on every frame the shop is not shown, so the one-second wait below runs
        // from the last such frame.
        shopOpenedAt_ = Time::unscaledTime;
        return false;
    }
    // The screen's fade-in first.
    if (Time::unscaledTime - shopOpenedAt_ < 1.0) return false;
    // Names other than shop-models use the skins tab, and those without a page of their own use
    // page 0.
    const int tab = moment_ == "shop-models" ? ShopNew::kModels : ShopNew::kSkins;
    if (shop->CurrentItemPackIndex != tab && !shop->isPurchasing) {
        tab == ShopNew::kModels ? shop->OnPressModelsShop() : shop->OnPressSkinShop();
        return false;
    }
    const int page = moment_ == "shop-locked" ? 1 : moment_ == "shop-coming-soon" ? 2 : 0;
    if (shop->CurrentItemPacksDifferentPackIndex != page && !shop->isPurchasing) {
        shop->CurrentShopPageLoad(page);
        return false;
    }
    // With a price of 200 and a balance of 150, a full 200 is added before the page is opened.
    if (moment_ == "shop-roulette" && !shop->isPurchasing) {
        const int price = ShopNew::PagePrice(page);
        if (DataHandler::DiamondValue() < price) DataHandler::AddDiamonds(price);
        shop->OnPressBasicSkinOpen();
    }
    // The roulette holds only while a purchase runs; the other moments hold once tab and page
    // match.
    return moment_ != "shop-roulette" || shop->isPurchasing;
}

// A win first seen at 10.0 s fires on the first frame at or after 12.2 s. If the moment breaks off
// in between, since_ goes back to -1 and the full wait starts again.
bool ScreenCue::AfterFrame(LevelRunner& runner) {
    if (fired_) return false;
    if (!Holds(runner)) {
        since_ = -1;
        return false;
    }
    if (since_ < 0) since_ = Time::unscaledTime;
    if (Time::unscaledTime - since_ < HoldSeconds()) return false;
    fired_ = true;
    return true;
}

}  // namespace pf
