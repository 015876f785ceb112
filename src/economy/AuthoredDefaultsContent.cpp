#include "economy/AuthoredDefaultsContent.h"

#include <set>

#include "economy/SaveKeys.h"
#include "engine/content/ContentDir.h"

namespace pf {

void LoadAuthoredDefaults(ContentDir& dir) {
    AuthoredDefaults d;
    JsonView board = dir.Load("board.json");
    d.TotalCoin = board["TotalCoin"].Int(0);
    d.UnLockGridCount = board["UnLockGridCount"].Int(1, 64);
    d.startPawnvalue = board["startPawnvalue"].Int(0);
    d.startGridvalue = board["startGridvalue"].Int(0);
    d.StartPlayerSkinInde = board["StartPlayerSkinInde"].Int(0);

    JsonView hud = dir.Load("hud.json");
    d.StartSwordCount = hud["StartSwordCount"].Int(0);
    d.startShieldCount = hud["startShieldCount"].Int(0);

    JsonView shop = dir.Load("shop.json");
    JsonView pages = shop["pricePages"].NonEmptyList();
    if (pages.size() != 3) pages.Fail("must have the three price pages, got " + std::to_string(pages.size()));
    for (size_t i = 0; i < 3; ++i) d.skinPageStartPrice[i] = pages[i]["startPrice"].Int(0);
    std::set<std::string> names;
    for (JsonView item : shop["items"].NonEmptyList()) {
        AuthoredDefaults::ShopItem s;
        s.ItemDataSaveName = item.Get("ItemDataSaveName", "Item1");
        s.isStartPurchasedIndex = item["isStartPurchasedIndex"].Int(0, 1);
        // Two items under one key would share their ownership.
        if (!names.insert(s.ItemDataSaveName).second)
            item["ItemDataSaveName"].Fail("is used by another item: \"" + s.ItemDataSaveName + "\"");
        d.shopItems.push_back(std::move(s));
    }
    Authored() = std::move(d);
}

}  // namespace pf
