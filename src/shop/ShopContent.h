#pragma once
// The shop's catalogue, read from data/shop.json: the two tabs (skins, models), their three
// pages of items with titles and the level each page opens from, the price pages and their
// rise, and the opponent's zone radius by arena shape and size.

#include <string>
#include <vector>

#include "economy/SaveKeys.h"

namespace pf {

class ContentDir;
class ShopManager;
class ShopNew;

// An item's ownership key and whether it is owned from the start.
using ShopItemData = AuthoredDefaults::ShopItem;

struct ShopItemPack {
    std::string About;  // the page title
    std::vector<ShopItemData> itempacks;
    int minLevel = 1;
};

struct ItemPacks {
    std::string About;
    std::vector<ShopItemPack> itempacks;
};

struct PriceStorePage {
    int startPrice = 0;
    int costIncreasePrice = 0;
};

struct ShopPositionSelection {
    std::string About;
    std::vector<int> PositionIndex;
    float ZoneRadius = 6;
};

struct ShopPositionBasedOnSelection {
    std::string About;
    std::vector<ShopPositionSelection> ShapeModel;  // by arena size (S, M, L, XL)
};

struct ShopCatalogue {
    static constexpr int kTabs = 2;  // 0 skins, 1 models
    static constexpr int kPages = 3;
    static constexpr int kPageItems = 9;  // the item widgets of a page

    std::vector<ItemPacks> ShopItemPacks;
    std::vector<PriceStorePage> SkinPriceData;
    std::vector<ShopPositionBasedOnSelection> ShopSpawnItem;  // by arena shape

    // Reads and checks data/shop.json; call after the level tables (the arena shapes) are
    // loaded. Throws ContentError naming the file, the place and the problem.
    static ShopCatalogue Load(const ContentDir& dir);
    void ApplyTo(ShopNew& shop) const;
    void ApplyTo(ShopManager& manager) const;
};

}  // namespace pf
