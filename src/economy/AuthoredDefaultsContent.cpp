#include "economy/AuthoredDefaultsContent.h"

#include <set>

#include "economy/SaveKeys.h"
#include "engine/content/ContentDir.h"

namespace pf {

namespace {

// Coin amounts and prices stay far below the int range, so adding a round's coins to a saved
// total cannot wrap. The home board's coins and prices keep to the economy's tighter bound.
constexpr int kMaxCoins = 1000000000;
constexpr int kMaxBoardCoins = 100000000;

}  // namespace

void LoadAuthoredDefaults(ContentDir& dir) {
    AuthoredDefaults d;
    JsonView board = dir.Load("board.json");
    board.AllowMembers(
        {"about", "TotalCoin", "UnLockGridCount", "startPawnvalue", "startGridvalue", "StartPlayerSkinInde"});
    d.TotalCoin = board["TotalCoin"].Int(0, kMaxBoardCoins);
    d.UnLockGridCount = board["UnLockGridCount"].Int(1, 64);
    // Prices are charged, so they must be positive.
    d.startPawnvalue = board["startPawnvalue"].Int(1, kMaxBoardCoins);
    d.startGridvalue = board["startGridvalue"].Int(1, kMaxBoardCoins);
    d.StartPlayerSkinInde = board["StartPlayerSkinInde"].Int(0, 63);

    JsonView hud = dir.Load("hud.json");
    hud.AllowMembers({"about", "StartSwordCount", "startShieldCount"});
    d.StartSwordCount = hud["StartSwordCount"].Int(0, 1000);
    d.startShieldCount = hud["startShieldCount"].Int(0, 1000);

    // The shop's start prices and its items' ownership keys; the rest of the catalogue is the
    // shop's own (ShopCatalogue).
    JsonView shop = dir.Load("shop.json");
    shop.AllowMembers({"about", "SkinPriceData", "ShopItemPacks", "ShopSpawnItem"});
    JsonView pages = shop["SkinPriceData"].NonEmptyList();
    if (pages.size() != 3) pages.Fail("must have the three price pages, got " + std::to_string(pages.size()));
    for (size_t i = 0; i < 3; ++i) d.skinPageStartPrice[i] = pages[i]["startPrice"].Int(1, kMaxCoins);
    std::set<std::string> names;
    for (JsonView tab : shop["ShopItemPacks"].NonEmptyList())
        for (JsonView page : tab["itempacks"].NonEmptyList())
            for (JsonView item : page["itempacks"].NonEmptyList()) {
                item.AllowMembers({"ItemDataSaveName", "isStartPurchasedIndex"});
                AuthoredDefaults::ShopItem s;
                s.ItemDataSaveName = item.Get("ItemDataSaveName", "Item1");
                // A save name taken from content must not read or overwrite one of the game's own keys.
                if (save::IsCatalogueKey(s.ItemDataSaveName))
                    item["ItemDataSaveName"].Fail("is a key the game saves for itself: " +
                                                  JsonView::Quoted(s.ItemDataSaveName));
                s.isStartPurchasedIndex = item["isStartPurchasedIndex"].Int(0, 1);
                // Two items under one key would share their ownership.
                if (!names.insert(s.ItemDataSaveName).second)
                    item.Opt("ItemDataSaveName")
                        .value_or(item)
                        .Fail("is used by another item: " + JsonView::Quoted(s.ItemDataSaveName));
                d.shopItems.push_back(std::move(s));
            }
    Authored() = std::move(d);
}

}  // namespace pf
