// ShopNew: the powers section (sold by ShopPowers) and the rewarded-video offers of extra
// coins, one on the shop screen and one on the home screen, each once per level.

#include "economy/DataHandler.h"
#include "economy/GameTrace.h"
#include "economy/ScoreManager.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "match/GameManager.h"
#include "services/AdsService.h"
#include "shop/ShopNew.h"
#include "shop/ShopPowers.h"

namespace pf {

namespace {

// An empty reference is skipped, so the refreshes below can run on a screen where some of these
// objects are not set.
void Show(Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.Get()) g->SetActive(on);
}
void Live(Ref<ui::Button>& b, bool on) {
    if (ui::Button* button = b.Get()) button->interactable = on;
}

}  // namespace

// [Powers section] -------------------------------------------------------------------------

void ShopNew::RefreshPurchased() {
    // With the powers switched off the method leaves at once, so the rows, the prices and Booster
    // keep the state they had.
    if (!GameManager::PowersSwitchedOn()) return;
    ShopPowers* powers = ShopPowers::Instance;
    if (!powers) return;
    // The level is read from the save at each refresh, so the rows are judged by the present level
    // and not by one kept from earlier.
    CurrentLevel = save::CurrentLevel.Get();
    powers->RefreshPurchased();
    struct Row {
        ShopPower power;
        int from;
        Ref<GameObject>&locked, &unlocked, &purchased;
        Ref<ui::Button>& buy;
        Ref<ui::Text>& lockText;
    };
    Row rows[] = {{ShopPower::Shield, powers->shieldsActivatedLevel, ShieldLocked, ShieldUnlocked,
                   ShieldPurchased, Shieldbtn, ShieldLockText},
                  {ShopPower::Sword, powers->SwordActivatedLevel, SwordLocked, SwordUnlocked, SwordPurchased,
                   Swordbtn, SwordLockText}};
    for (Row& r : rows) {
        // Exactly one of the three looks shows per row. With r.from at 3, level 2 shows locked;
        // level 3 shows unlocked with a live button while CanBuy holds, and purchased with a dead
        // button once it does not.
        const bool sold = CurrentLevel >= r.from;
        const bool canBuy = powers->CanBuy(r.power);
        Show(r.locked, !sold);
        Show(r.unlocked, sold && canBuy);
        Show(r.purchased, sold && !canBuy);
        Live(r.buy, sold && canBuy);
        // Either row is enough to enable Booster, and this loop does not disable it again for a
        // row that is still locked.
        if (sold) Live(Booster, true);
        if (ui::Text* t = r.lockText.Get()) t->text = "LV." + std::to_string(r.from);
    }
    RefreshItemPrice();
}

void ShopNew::RefreshItemPrice() {
    ShopPowers* powers = ShopPowers::Instance;
    if (!powers) return;
    // ShopPowers goes first because it fills in a price that was never set; the labels then copy
    // SwordPrice and ShieldPrice.
    powers->RefreshItemPrice();
    if (ui::Text* t = CurrentSwordPowerPriceText.Get()) t->text = std::to_string(powers->SwordPrice);
    if (ui::Text* t = CurrentShieldPowerPriceText.Get()) t->text = std::to_string(powers->ShieldPrice);
}

int ShopNew::GiveMeShieldPowerCurrentValue(int) {
    // The argument is ignored. Refreshing first means that even a first call returns a set price;
    // without a ShopPowers the answer is 0.
    RefreshItemPrice();
    return ShopPowers::Instance ? ShopPowers::Instance->ShieldPrice : 0;
}

int ShopNew::GiveMeSwordPowerCurrentValue(int) {
    RefreshItemPrice();
    return ShopPowers::Instance ? ShopPowers::Instance->SwordPrice : 0;
}

void ShopNew::OnBuySword() {
    // The result of BuyPower is not needed: balance and rows are redrawn from the saved state,
    // which is right for a refused purchase as well.
    if (ShopPowers* p = ShopPowers::Instance) p->BuyPower(ShopPower::Sword);
    ShowBalance();
    RefreshPurchased();
}

void ShopNew::OnBuyShield() {
    if (ShopPowers* p = ShopPowers::Instance) p->BuyPower(ShopPower::Shield);
    ShowBalance();
    RefreshPurchased();
}

// [Extra coins] ----------------------------------------------------------------------------

int ShopNew::ExtraCoinValue() {
    const ScoreManager* s = ScoreManager::Instance;
    return s ? s->GiveMECoinValue(save::CurrentLevel.Get()) : 0;
}

void ShopNew::Update() {
    const bool video = AdsService::Get().IsRewardedVideoAvailable();
    // Only the change from no video to a video refreshes the buttons, so the offers appear when an
    // ad arrives without being rebuilt in each frame.
    if (video && !videoSeen_) RefreshExtracoinBtn();
    videoSeen_ = video;
}

void ShopNew::RefreshExtracoinBtn() {
    if (!AdsService::Get().IsRewardedVideoAvailable()) {
        Show(ExtraCoinsShopRewardButton, false);
        Show(ExtraCoinsHomeRewardButton, false);
        return;
    }
    const int level = save::CurrentLevel.Get();
    Show(ExtraCoinsShopRewardButton, save::ShopExtracoin.Get() == 1);
    // isHomeTuteOnemerge is read with 0 for a fresh install, as the home tutorial does.
    Show(ExtraCoinsHomeRewardButton,
         save::HomeExtraCoin.Get() == 1 && (level > 2 || save::isHomeTuteOnemerge.Get(0) == 3));
}

namespace {

// The video's reward: the flag goes down and the coins come in together.
void GrantExtraCoins(const save::IntKey& flag, bool shop) {
    if (flag.Get() != 1) return;  // a second grant for the same offer pays nothing
    // The amount is fixed once, before the flag changes, so the animation and the trace report the
    // same number.
    const int coins = ShopNew::ExtraCoinValue();
    {
        PlayerPrefs::Batch grant;
        flag.Set(0);
        if (ScoreManager* s = ScoreManager::Instance)
            s->StartSequence(shop ? s->ExtraCoinShopAnimation(coins) : s->ExtraCoinHomeAnimation(coins));
    }
    GameTrace::Emit("shop", {{"what", "balance"},
                             {"offer", shop ? "Shop" : "Home_Screen"},
                             {"coins", coins},
                             {"balance", DataHandler::DiamondValue()}});
    // This runs after the flag is 0, because the animators are chosen by the flags.
    if (ShopNew* s = ShopNew::Instance) s->RVExtraCoinAnimatedTurnOffObjects();
}

}  // namespace

void ShopNew::OnExtraCoinShop() {
    // The press checks the flag and the video again, as both may have changed since the button was
    // last refreshed. The callback captures nothing, so it does not depend on this ShopNew still
    // existing when the video ends.
    if (save::ShopExtracoin.Get() != 1 || !AdsService::Get().IsRewardedVideoAvailable()) return;
    AdsService::Get().ShowRewardedVideo("Shop", [] { GrantExtraCoins(save::ShopExtracoin, true); });
}

void ShopNew::OnExtraCoinHome() {
    if (save::HomeExtraCoin.Get() != 1 || !AdsService::Get().IsRewardedVideoAvailable()) return;
    AdsService::Get().ShowRewardedVideo("Home_Screen", [] { GrantExtraCoins(save::HomeExtraCoin, false); });
}

void ShopNew::RVExtraCoinAnimatedTurnOffObjects() {
    auto off = [](Ref<ui::Animator>& a, const save::IntKey& flag) {
        // Each offer is tested by its own flag, so an offer spent earlier gets the trigger too,
        // while one still open stays up.
        if (flag.Get() != 1)
            if (ui::Animator* anim = a.Get()) anim->SetTrigger("OFF");
    };
    off(ExtraCoinsShopRewardAnimator, save::ShopExtracoin);
    off(ExtraCoinsHomeRewardAnimator, save::HomeExtraCoin);
    StartSequence(ExtraCoinButtonsOff());
}

Sequence ShopNew::ExtraCoinButtonsOff() {
    // The buttons are deactivated only after this delay, which leaves the "OFF" animation time to
    // play; hiding them at once would cut it short.
    co_await WaitRealtime(AnimatedButtonOffDelay);
    RefreshExtracoinBtn();
}

}  // namespace pf
