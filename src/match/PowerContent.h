#pragma once
// The powers' authored tuning and the fragment sets, read from data/powers.json.

#include "match/PowerShootBreak.h"
#include "shop/ShopPowers.h"

namespace pf {

class ContentDir;

struct PowerContent {
    PowerShootTuning tuning;
    ShopPowerTuning shop;

    // The fragment templates a set may name.
    static const std::vector<std::string>& FragmentTemplates();
    // Throws ContentError naming data/powers.json, the place and the problem.
    static PowerContent Load(ContentDir& dir);
    void ApplyTo(PowerShootBreak& p) const;
    void ApplyTo(ShopPowers& s) const;
};

}  // namespace pf
