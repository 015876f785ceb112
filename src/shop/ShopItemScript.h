#pragma once
// One item widget of a shop page: its ownership key, where it sits (tab, page, number), the
// lock shown while it is not owned (whose picture also shows the roulette's highlight) and
// the selection frame.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "shop/ShopContent.h"

namespace pf {

class GameObject;
namespace ui {
class Image;
}

class ShopItemScript : public Component {
  public:
    ShopItemData item;
    int ItemIndex = 0;      // tab
    int ItempackIndex = 0;  // page
    int ItemNumber = 0;     // position in the page
    Ref<GameObject> lockedImage;
    Ref<ui::Image> SelectedIamge;

    // The frame and highlight pictures, as colours.
    static constexpr Vec4 kSelectedSprite{1.f, 0.8f, 0.2f, 1}, kUnSelectedSprite{1, 1, 1, 0.25f};
    static constexpr Vec4 kSelectedLockedSprite{1.f, 0.85f, 0.25f, 1},
        kUnSelectedLockedSprite{0.1f, 0.14f, 0.28f, 0.86f};

    bool Purchased() const;
    // Pressed: an owned item becomes the tab's selection.
    void OnSelectMe();
    // Saves the item as owned and takes its lock away.
    void OpenThisItem();
    // Only the look: the lock follows the saved ownership.
    void ShowOwnership();
    void TurnOnSelection();
    void TurnOffSelection();
    void TurnOnLockedSelection();
    void TurnOffLockedSelection();
    bool lockedHighlighted() const { return lockedHighlight_; }
    bool selected() const { return selected_; }

    void OnEnable() override;

  private:
    bool lockedHighlight_ = false;
    bool selected_ = false;
};

}  // namespace pf
