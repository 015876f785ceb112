#pragma once
// The shop's powers section: which powers are sold from which level, their prices by
// the ad variant's price group, the 5% rise with every purchase, and the buying.

#include "engine/core/Component.h"

namespace pf {

// Authored with the powers (data/powers.json).
struct ShopPowerTuning {
    int SwordStartPriceG1 = 100, SwordStartPriceG2 = 150, SwordStartPriceG3 = 200;
    int ShieldStartPriceG1 = 100, ShieldStartPriceG2 = 150, ShieldStartPriceG3 = 200;
    int SwordActivatedLevel = 1;
    int shieldsActivatedLevel = 1;
};

enum class ShopPower { Shield = 0, Sword = 1 };

class ShopPowers final : public Component, public ShopPowerTuning {
  public:
    static inline ShopPowers* Instance = nullptr;

    int SwordPrice = 0;
    int ShieldPrice = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Unlocks the powers in matches from their levels (none with the variant 0) and
    // refreshes the prices.
    void RefreshPurchased();
    // Each power's price is its saved value; one not priced yet takes its group's start
    // price, which is saved so the rise has a base.
    void RefreshItemPrice();
    int StartPrice(ShopPower p) const;
    // Whether the buy button of the power is offered: sold from this level, none held
    // and none bought in this level.
    bool CanBuy(ShopPower p) const;
    // One more held for the price, which then rises by 5% (truncated); false when it is
    // not for sale or the balance is short. A power bought is used from the next level.
    bool BuyPower(ShopPower p);
};

}  // namespace pf
