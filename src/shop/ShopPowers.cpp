/*
 * Sells the two powers and keeps the price, purchase count, last purchase level and held stock of
 * each in the save. KeysOf picks the saved keys of a power, so pricing, the check and the purchase
 * run the same code for both. BuyPower goes through CanBuy and RefreshItemPrice, changes stock,
 * balance and price, and then has RefreshPurchased update the flags in Globals.
 */
#include "shop/ShopPowers.h"

#include <cstdint>

#include "economy/DataHandler.h"
#include "economy/GameTrace.h"
#include "economy/SaveKeys.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "match/MatchHooks.h"

namespace pf {

namespace {

struct Keys {
    const save::IntKey& value;
    const save::IntKey& count;
    const save::IntKey& level;
    const save::IntKey& held;
};

Keys KeysOf(ShopPower p) {
    if (p == ShopPower::Sword)
        return {save::SwordPowerShopValue, save::SwordPowerPurchaseCount, save::SwordPowerPurchaseLevel,
                save::totalSwordAmount};
    return {save::ShieldPowerShopValue, save::ShieldPowerPurchaseCount, save::ShieldPowerPurchaseLevel,
            save::totalShielAmount};
}

const char* Name(ShopPower p) {
    return p == ShopPower::Sword ? "sword" : "shield";
}

int Level() {
    return save::CurrentLevel.Get();
}

}  // namespace

void ShopPowers::Awake() {
    if (!Instance) Instance = this;
}

void ShopPowers::Start() {
    RefreshPurchased();
}

void ShopPowers::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

int ShopPowers::StartPrice(ShopPower p) const {
    // Any group other than 2 or 3 takes the G1 price.
    const int group = save::SelectedBoosterIndex.Get();
    if (p == ShopPower::Sword)
        return group == 2 ? SwordStartPriceG2 : group == 3 ? SwordStartPriceG3 : SwordStartPriceG1;
    return group == 2 ? ShieldStartPriceG2 : group == 3 ? ShieldStartPriceG3 : ShieldStartPriceG1;
}

void ShopPowers::RefreshPurchased() {
    if (!GameManager::PowersSwitchedOn()) {
        Globals.isSwordPowerAvailable = Globals.isShieldPowerAvailable = false;
        return;
    }
    Globals.isShieldPowerAvailable = Level() >= shieldsActivatedLevel;
    Globals.isSwordPowerAvailable = Level() >= SwordActivatedLevel;
    RefreshItemPrice();
}

void ShopPowers::RefreshItemPrice() {
    for (ShopPower p : {ShopPower::Sword, ShopPower::Shield}) {
        const Keys k = KeysOf(p);
        // A saved 0 means not priced yet. Once a price is stored, a later change of the price
        // group no longer moves it.
        if (k.value.Get() == 0) {
            k.value.Set(StartPrice(p));
            GameTrace::Emit("shop", {{"what", "price"}, {"power", Name(p)}, {"next", k.value.Get()}});
        }
        (p == ShopPower::Sword ? SwordPrice : ShieldPrice) = k.value.Get();
    }
}

bool ShopPowers::CanBuy(ShopPower p) const {
    if (!GameManager::PowersSwitchedOn()) return false;
    const Keys k = KeysOf(p);
    const int from = p == ShopPower::Sword ? SwordActivatedLevel : shieldsActivatedLevel;
    // Both purchase conditions matter. A sword bought in level 5 and used up there stays
    // unavailable until level 6, and one still held in level 7 blocks another purchase there.
    return Level() >= from && k.level.Get() != Level() && k.held.Get() == 0;
}

bool ShopPowers::BuyPower(ShopPower p) {
    if (!CanBuy(p)) return false;
    RefreshItemPrice();
    const Keys k = KeysOf(p);
    // The old price is kept in a local because the saved value is raised before the trace reports
    // what was paid.
    const int price = k.value.Get();
    if (DataHandler::DiamondValue() < price) return false;
    k.held.Add(1);
    (p == ShopPower::Sword ? Globals.isSwordPowerUsedForThisLevel : Globals.isShieldPowerUsedForThisLevel) =
        true;
    const int balance = DataHandler::AddDiamonds(-int64_t(price));
    MatchHooks::Get().MediumHaptic();
    MatchHooks::Get().RefreshCoinText();
    k.count.Add(1);
    // Integer division truncates the rise: 100 becomes 105, then 110, then 115. A price below 20
    // would not rise at all. The 64-bit product keeps price times 5 from overflowing.
    k.value.Set(int(int64_t(price) + int64_t(price) * 5 / 100));
    k.level.Set(Level());
    RefreshPurchased();
    GameTrace::Emit("shop", {{"what", "power"},
                             {"power", Name(p)},
                             {"price", price},
                             {"stock", k.held.Get()},
                             {"balance", balance},
                             {"next", k.value.Get()}});
    return true;
}

}  // namespace pf
