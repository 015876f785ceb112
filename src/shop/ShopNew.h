#pragma once
// The shop: two tabs (skins, models) of pages of items. A page is opened for its price,
// which unlocks one random item of it after a short highlight roulette; owned items can be
// selected, and the board and the match pieces take the selection. It also shows the powers
// section (ShopPowers sells them) and the rewarded-video offers of extra coins.
//
// Opening a page saves the charge, the won item and the page's new price together at once
// (one PlayerPrefs batch), for the page paid for; the roulette only shows the draw. A kill
// during the roulette therefore leaves the item paid for and owned. A page with nothing left
// to win is refused without a charge.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "shop/ShopContent.h"

namespace pf {

class GameObject;
class ShopItemScript;
namespace ui {
class Animator;
class Button;
class Image;
class Text;
}  // namespace ui

enum class ShopPageLook { AllOwned, Open, LevelLocked, ComingSoon };

class ShopNew : public Component {
  public:
    static inline ShopNew* Instance = nullptr;
    static constexpr int kSkins = 0, kModels = 1;
    static constexpr float kRouletteStepTime = 0.2f;

    // [Catalogue]
    std::vector<ItemPacks> ShopItemPacks;
    std::vector<PriceStorePage> SkinPriceData;

    // [State]
    int CurrentItemPackIndex = 0;                // the tab shown; the open button works on its pages
    int CurrentItemPacksDifferentPackIndex = 0;  // the page shown
    std::vector<bool> isPageItemPurchased;
    bool isPurchasing = false;
    int CurrentLevel = 1;
    int rouletteSteps = 0;  // steps of the last roulette
    float AnimatedButtonOffDelay = 0.5f;

    // [Widgets] All optional: the rules work without them.
    std::vector<std::vector<std::vector<Ref<ShopItemScript>>>> items;  // [tab][page][number]
    std::vector<std::vector<Ref<GameObject>>> pages;                   // [tab][page]
    Ref<GameObject> ShopSkinObject, ShopModelObject;
    std::vector<Ref<GameObject>> ShopObjects;  // the tab highlights
    Ref<ui::Image> ShopBGimg;
    Vec4 PawnsShopColorBG{0.16f, 0.3f, 0.62f, 1}, ModelShopColorBG{0.42f, 0.22f, 0.58f, 1};
    Ref<GameObject> OpenBtnObject, OpenlLovkBtnObject, OpenlCommingSoonBtnObject;
    Ref<ui::Text> OpenShopLockText, OpenItemPrice, SkinText, diamondText;
    Ref<GameObject> ExtraCoinsShopRewardButton, ExtraCoinsHomeRewardButton;
    Ref<ui::Animator> ExtraCoinsShopRewardAnimator, ExtraCoinsHomeRewardAnimator;
    Ref<ui::Text> getdiamondbyWatchAdsMainTxt, getdiamondbyWatchAdsShopTxt;
    // The powers section.
    Ref<ui::Button> Booster, Swordbtn, Shieldbtn;
    Ref<ui::Text> CurrentSwordPowerPriceText, CurrentShieldPowerPriceText, SwordLockText, ShieldLockText;
    Ref<GameObject> SwordLocked, SwordUnlocked, SwordPurchased, ShieldLocked, ShieldUnlocked, ShieldPurchased;
    // Shows or hides the shop screen (the screens' stack).
    std::function<void(bool)> showScreen;
    // Refreshes the home screen's balance.
    std::function<void()> refreshHomeBalance;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    // A video that loads after the screens came up brings the extra-coin offers with it.
    void Update() override;

    // [Screen]
    void OpenShop();
    void CloseShop();
    void OnPressSkinShop();
    void OnPressModelsShop();
    void SelectedTab(int tab);
    // Shows `page` of the tab shown, with its open button's look, price and title.
    void CurrentShopPageLoad(int page);
    void NextPage(int step);

    // [Pages]
    int PageCount(int tab) const;
    int ItemCount(int tab, int page) const;
    const ShopItemData* Item(int tab, int page, int number) const;
    bool Owned(int tab, int page, int number) const;
    ShopPageLook PageState(int tab, int page) const;
    // The saved price of a page (0..2), or 0 for other pages.
    static int PagePrice(int page);
    void LoadThePrice(int tab);
    // Opens the page shown: refused while a roulette runs, for a page that is not on sale or
    // has nothing left to win, and with too few coins. True when it charged and started.
    bool OnPressBasicSkinOpen();
    // A roulette's step count: a fresh draw of 5 to 7 before each step, going on while the
    // steps done are below it (5, 6, 7 steps with 1/3, 4/9, 2/9).
    static int DrawRouletteSteps();

    // [Selection]
    // Selects an owned item: the board and the match pieces take it. False for an item that
    // is not there or not owned.
    bool SelectItem(int ItemIndex, int itemPackNumber, int ItemNumber);
    // The selection's frame only, from the saved page and number.
    void ShowSavedSelection(int tab);
    // Items on the pages of `tab` before `page`, plus `number`: the 0-based flat index.
    int FlatIndex(int tab, int page, int number) const;
    // The flat model index of the saved selection, for the board and the match pieces.
    static int SavedModelIndex();

    // [Powers section]
    void RefreshPurchased();
    void RefreshItemPrice();
    int GiveMeShieldPowerCurrentValue(int purchasedAmount);
    int GiveMeSwordPowerCurrentValue(int purchasedAmount);
    void OnBuySword();
    void OnBuyShield();

    // [Extra coins]
    void RefreshExtracoinBtn();
    void OnExtraCoinShop();
    void OnExtraCoinHome();
    void RVExtraCoinAnimatedTurnOffObjects();
    static int ExtraCoinValue();

  private:
    bool videoSeen_ = false;
    Sequence PurchaseRandomItem(int tab, int page, std::vector<int> candidates, int winner);
    Sequence ExtraCoinButtonsOff();
    void ShowTab(int tab);
    void ShowBalance();
    void ClearHighlights(int tab);
    ShopItemScript* Widget(int tab, int page, int number) const;
};

}  // namespace pf
