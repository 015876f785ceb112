/*
 * Turns data/shop.json into a ShopCatalogue and hands copies of it to the shop's components. Load
 * walks the price pages, then the tabs with their pages and items, then the arena shapes with
 * their sizes, checking counts and ranges on the way so that later code can index the tables by
 * position. It measures the arena shapes against LevelTables, which must therefore be loaded
 * first. The two ApplyTo overloads then fill ShopNew and ShopManager.
 */
#include "shop/ShopContent.h"

#include "engine/content/ContentDir.h"
#include "levels/LevelTables.h"
#include "shop/ShopManager.h"
#include "shop/ShopNew.h"

namespace pf {

namespace {

constexpr int kMaxCoins = 1000000000;
constexpr size_t kArenaSizes = 4;  // S, M, L, XL

// Exactly `n` rows: every page, price page and arena size the shop indexes must exist.
void RequireCount(const JsonView& list, size_t n, const std::string& what) {
    // A surplus row is refused just like a missing one: a tab with two pages gives "must have 3
    // pages, got 2".
    if (list.NonEmptyList().size() != n)
        list.Fail("must have " + std::to_string(n) + " " + what + ", got " + std::to_string(list.size()));
}

}  // namespace

ShopCatalogue ShopCatalogue::Load(const ContentDir& dir) {
    JsonView root = dir.Load("shop.json");
    root.AllowMembers({"about", "SkinPriceData", "ShopItemPacks", "ShopSpawnItem"});
    ShopCatalogue c;

    JsonView prices = root["SkinPriceData"];
    // The rows carry no page number. Their position is the page, which is how ShopNew looks up the
    // rise after a purchase.
    RequireCount(prices, kPages, "price pages (one per page)");
    for (JsonView p : prices) {
        p.AllowMembers({"about", "startPrice", "costIncreasePrice"});
        // A page is paid for, so its price must be positive.
        c.SkinPriceData.push_back(
            {p["startPrice"].Int(1, kMaxCoins), p["costIncreasePrice"].Int(0, kMaxCoins)});
    }

    JsonView tabs = root["ShopItemPacks"];
    // Order carries the meaning: ShopNew takes tab 0 as skins and tab 1 as models.
    RequireCount(tabs, kTabs, "tabs (skins, models)");
    for (JsonView t : tabs) {
        t.AllowMembers({"About", "itempacks"});
        ItemPacks tab;
        tab.About = t["About"].NonEmptyString();
        JsonView pages = t["itempacks"];
        RequireCount(pages, kPages, "pages");
        for (JsonView pg : pages) {
            pg.AllowMembers({"About", "minLevel", "itempacks"});
            ShopItemPack page;
            page.About = pg["About"].NonEmptyString();
            page.minLevel = pg["minLevel"].Int(1, 501);
            JsonView items = pg["itempacks"];
            // Fewer than nine items is fine. A tenth would have no widget, yet the roulette could
            // still draw it, because it picks from the catalogue and not from the widgets.
            if (items.NonEmptyList().size() > size_t(kPageItems))
                items.Fail("has more than the 9 items a page shows, got " + std::to_string(items.size()));
            for (JsonView it : items) {
                // The keys themselves are checked with the saved settings' defaults.
                it.AllowMembers({"ItemDataSaveName", "isStartPurchasedIndex"});
                ShopItemData d;
                d.ItemDataSaveName = it.Get("ItemDataSaveName", "Item1");
                d.isStartPurchasedIndex = it["isStartPurchasedIndex"].Int(0, 1);
                page.itempacks.push_back(std::move(d));
            }
            tab.itempacks.push_back(std::move(page));
        }
        c.ShopItemPacks.push_back(std::move(tab));
    }

    JsonView shapes = root["ShopSpawnItem"];
    // The expected count follows the level tables, so a map added there needs a shape row here.
    const size_t maps = LevelTables::Get().MapLevelObject.size();
    RequireCount(shapes, maps, "arena shapes (one per MapLevelObject of data/levels.json)");
    for (JsonView s : shapes) {
        s.AllowMembers({"About", "ShapeModel"});
        ShopPositionBasedOnSelection shape;
        shape.About = s.Get("About", "");
        JsonView sizes = s["ShapeModel"];
        RequireCount(sizes, kArenaSizes, "arena sizes (S, M, L, XL)");
        for (JsonView z : sizes) {
            z.AllowMembers({"About", "PositionIndex", "ZoneRadius"});
            ShopPositionSelection sel;
            sel.About = z.Get("About", "");
            if (auto list = z.Opt("PositionIndex"))
                for (JsonView i : list->List()) sel.PositionIndex.push_back(i.Int(0, 1000));
            // Without a radius the size gets 6, the value ShopManager also falls back to when it
            // has no row.
            sel.ZoneRadius = z.Get("ZoneRadius", 6.f, 0.5f, 50.f);
            shape.ShapeModel.push_back(std::move(sel));
        }
        c.ShopSpawnItem.push_back(std::move(shape));
    }
    return c;
}

// The vectors are replaced whole, so a pointer obtained earlier from ShopNew::Item must not be
// used after this.
void ShopCatalogue::ApplyTo(ShopNew& shop) const {
    shop.ShopItemPacks = ShopItemPacks;
    shop.SkinPriceData = SkinPriceData;
}

void ShopCatalogue::ApplyTo(ShopManager& manager) const {
    manager.ShopSpawnItem = ShopSpawnItem;
}

}  // namespace pf
