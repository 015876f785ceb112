/*
 * Shows one shop item and passes its press on to ShopNew. Ownership is not kept here: it is read
 * from the save each time, and the lock is redrawn from it. The selection and highlight flags are
 * set even when the widget has no picture to colour.
 */
#include "shop/ShopItemScript.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "shop/ShopNew.h"

namespace pf {

bool ShopItemScript::Purchased() const {
    return save::ShopItemOwned(item) == 1;
}

void ShopItemScript::OnEnable() {
    ShowOwnership();
}

void ShopItemScript::ShowOwnership() {
    if (GameObject* lock = lockedImage.Get()) lock->SetActive(!Purchased());
}

void ShopItemScript::OnSelectMe() {
    if (!Purchased()) return;
    if (ShopNew* shop = ShopNew::Instance) shop->SelectItem(ItemIndex, ItempackIndex, ItemNumber);
}

void ShopItemScript::OpenThisItem() {
    // Save first: ShowOwnership reads the saved value back to decide on the lock.
    save::SetShopItemOwned(item, 1);
    ShowOwnership();
}

void ShopItemScript::TurnOnSelection() {
    selected_ = true;
    if (ui::Image* frame = SelectedIamge.Get()) frame->borderColor = kSelectedSprite;
}

void ShopItemScript::TurnOffSelection() {
    selected_ = false;
    if (ui::Image* frame = SelectedIamge.Get()) frame->borderColor = kUnSelectedSprite;
}

void ShopItemScript::TurnOnLockedSelection() {
    lockedHighlight_ = true;
    // The highlight tints the lock's own image, so it can't be seen once the lock is inactive.
    if (GameObject* lock = lockedImage.Get())
        if (auto* img = lock->GetComponent<ui::Image>()) img->color = kSelectedLockedSprite;
}

void ShopItemScript::TurnOffLockedSelection() {
    lockedHighlight_ = false;
    if (GameObject* lock = lockedImage.Get())
        if (auto* img = lock->GetComponent<ui::Image>()) img->color = kUnSelectedLockedSprite;
}

}  // namespace pf
