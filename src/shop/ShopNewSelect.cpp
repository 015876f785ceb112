// ShopNew: selecting owned skins and models. A skin is saved as its 1-based flat index over
// the tab's pages ("PlayerSkinColorIndex", 0 is the default look); a model goes to the board
// as its 0-based flat index, so items at the same place on different pages differ.

#include <algorithm>

#include "economy/GameTrace.h"
#include "engine/prefs/PlayerPrefs.h"
#include "home/GridManager.h"
#include "shop/ShopItemScript.h"
#include "shop/ShopNew.h"

namespace pf {

namespace {

struct SelectionKeys {
    const save::IntKey& page;
    const save::IntKey& number;
};
SelectionKeys KeysOf(int tab) {
    if (tab == ShopNew::kModels)
        return {save::ShopItemPackSeletedModelPack, save::ShopItemNumberSeletedModel};
    return {save::ShopItemPackSeletedSkinPack, save::ShopItemNumberSeletedSkin};
}

}  // namespace

int ShopNew::FlatIndex(int tab, int page, int number) const {
    int flat = number;
    for (int p = 0; p < std::min(page, PageCount(tab)); ++p) flat += ItemCount(tab, p);
    return flat;
}

int ShopNew::SavedModelIndex() {
    const SelectionKeys k = KeysOf(kModels);
    const ShopNew* shop = Instance;
    if (!shop) return k.number.Get();
    // A saved place that is not an item of the catalogue reads as the first model.
    if (!shop->Item(kModels, k.page.Get(), k.number.Get())) return 0;
    return shop->FlatIndex(kModels, k.page.Get(), k.number.Get());
}

void ShopNew::ShowSavedSelection(int tab) {
    if (tab < 0 || size_t(tab) >= items.size()) return;
    const SelectionKeys k = KeysOf(tab);
    const int page = k.page.Get(), number = k.number.Get();
    for (int p = 0; p < int(items[size_t(tab)].size()); ++p)
        for (int i = 0; i < int(items[size_t(tab)][size_t(p)].size()); ++i)
            if (ShopItemScript* w = items[size_t(tab)][size_t(p)][size_t(i)].Get())
                p == page&& i == number ? w->TurnOnSelection() : w->TurnOffSelection();
}

bool ShopNew::SelectItem(int ItemIndex, int itemPackNumber, int ItemNumber) {
    if (!Owned(ItemIndex, itemPackNumber, ItemNumber)) return false;
    const SelectionKeys k = KeysOf(ItemIndex);
    const int flat = FlatIndex(ItemIndex, itemPackNumber, ItemNumber);
    GridManager* grid = GridManager::instance;
    {
        // The page, the number and the look they stand for are saved together.
        PlayerPrefs::Batch selection;
        k.page.Set(itemPackNumber);
        k.number.Set(ItemNumber);
        if (ItemIndex == kModels) {
            if (grid)
                grid->SelectModels(flat);
            else
                save::selectedModelIndex.Set(flat);
        } else {
            save::PlayerSkinColorIndex.Set(flat + 1);
        }
    }
    ShowSavedSelection(ItemIndex);
    if (ItemIndex == kSkins && grid) {
        grid->UpdatePlayrObjectsColor();
        grid->UpdateModelAfterSelectedFromTheShop();
    }
    GameTrace::Emit("shop", {{"what", "select"},
                             {"tab", ItemIndex},
                             {"page", itemPackNumber},
                             {"item", ItemNumber},
                             {"index", ItemIndex == kModels ? flat : flat + 1}});
    return true;
}

}  // namespace pf
