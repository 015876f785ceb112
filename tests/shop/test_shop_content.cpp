// The shop's catalogue is checked on load: each bad value stops the start with the file,
// the place and the problem.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/ContentPatch.h"

namespace pf {
namespace {

using nlohmann::json;

// Ten items, one more than the 9 a page shows. Their names run from Extra0 to Extra9 and differ,
// and index 0 is within the allowed 0 to 1, so the count is the one rule of these that the list
// breaks.
json TenItems() {
    json items = json::array();
    for (int i = 0; i < 10; ++i)
        items.push_back({{"ItemDataSaveName", "Extra" + std::to_string(i)}, {"isStartPurchasedIndex", 0}});
    return items;
}

// Each row puts one bad value into a new copy of the shipped shop.json. The pointers are positions
// in that table, so reordering its packs or items can make a row hit another entry.
TEST(ShopContent, EveryRuleOfTheCatalogueIsCheckedOnLoad) {
    // The place in the message can differ from the pointer patched: a pack put at /ShopItemPacks/2
    // is reported at its empty itempacks, and /extra at the root.
    struct Case {
        const char* pointer;
        json value;
        const char* message;  // "file: pointer: problem", or its start
    } cases[] = {
        {"/ShopItemPacks/1/itempacks/0/itempacks/1/ItemDataSaveName", "SkinClassic",
         "data/shop.json: /ShopItemPacks/1/itempacks/0/itempacks/1/ItemDataSaveName: is used by another "
         "item"},
        // Without a name every item would be "Item1", and all would share one ownership.
        {"/ShopItemPacks/0/itempacks/1/itempacks",
         json::array({{{"isStartPurchasedIndex", 0}}, {{"isStartPurchasedIndex", 0}}}),
         "data/shop.json: /ShopItemPacks/0/itempacks/1/itempacks/1: is used by another item: \"Item1\""},
        {"/ShopItemPacks/0/itempacks/0/itempacks/3/isStartPurchasedIndex", 2,
         "data/shop.json: /ShopItemPacks/0/itempacks/0/itempacks/3/isStartPurchasedIndex: must be between 0 "
         "and 1"},
        {"/ShopItemPacks/0/itempacks/1/itempacks", TenItems(),
         "data/shop.json: /ShopItemPacks/0/itempacks/1/itempacks: has more than the 9 items a page shows, "
         "got 10"},
        {"/ShopItemPacks/1/itempacks/2", json::object({{"About", "MORE"}, {"minLevel", 3}}),
         "data/shop.json: /ShopItemPacks/1/itempacks/2: missing member \"itempacks\""},
        {"/ShopItemPacks/0/itempacks/2/minLevel", 0,
         "data/shop.json: /ShopItemPacks/0/itempacks/2/minLevel: must be between 1 and 501"},
        {"/ShopItemPacks/0/About", "", "data/shop.json: /ShopItemPacks/0/About: must not be empty"},
        {"/ShopItemPacks/2",
         {{"About", "HATS"}, {"itempacks", json::array()}},
         "data/shop.json: /ShopItemPacks/2/itempacks: must not be empty"},
        {"/SkinPriceData/0/startPrice", 0,
         "data/shop.json: /SkinPriceData/0/startPrice: must be between 1 and"},
        {"/SkinPriceData/1/costIncreasePrice", -5,
         "data/shop.json: /SkinPriceData/1/costIncreasePrice: must be between 0 and"},
        {"/ShopSpawnItem/3/ShapeModel/1/ZoneRadius", 0,
         "data/shop.json: /ShopSpawnItem/3/ShapeModel/1/ZoneRadius: must be between 0.5 and 50"},
        {"/ShopSpawnItem/0/ShapeModel", json::array({{{"ZoneRadius", 3}}}),
         "data/shop.json: /ShopSpawnItem/0/ShapeModel: must have 4 arena sizes (S, M, L, XL), got 1"},
        {"/extra", 1, "data/shop.json: /: unknown member \"extra\""},
    };
    // One patch serves every row, because Problem copies the content afresh on each call and no
    // earlier bad value remains.
    testsupport::ContentPatch patch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        // Only a ContentError comes back as text; any other exception leaves the loop and the
        // remaining rows go unchecked.
        const std::string problem = patch.Problem("shop.json", c.pointer, c.value);
        EXPECT_FALSE(problem.empty()) << "loaded without a complaint";
        // Searching back from position 0 can match only at the start, so a message may stop before
        // a limit, as startPrice's does after "between 1 and".
        EXPECT_EQ(problem.rfind(c.message, 0), 0u) << problem;
    }
}

}  // namespace
}  // namespace pf
