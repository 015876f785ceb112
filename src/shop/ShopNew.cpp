// ShopNew: the screen, the pages and the roulette. Selection is in ShopNewSelect.cpp, the
// powers section and the extra-coin offers in ShopNewOffers.cpp.

#include "shop/ShopNew.h"

#include <algorithm>
#include <cstdint>

#include "economy/DataHandler.h"
#include "economy/GameTrace.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shop/ShopItemScript.h"

namespace pf {

namespace {

void Show(Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.Get()) g->SetActive(on);
}
void SetText(Ref<ui::Text>& t, const std::string& s) {
    if (ui::Text* text = t.Get()) text->text = s;
}
// The key depends on the page alone, so both tabs share these three saved prices. A page outside
// 0..2 gives null, which PagePrice turns into 0 and OnPressBasicSkinOpen refuses.
const save::IntKey* PriceKey(int page) {
    static const save::IntKey* keys[] = {&save::SkinItemPrice, &save::SkinItemPrice1, &save::SkinItemPrice2};
    return page >= 0 && page < 3 ? keys[page] : nullptr;
}

}  // namespace

void ShopNew::Awake() {
    if (!Instance) Instance = this;
}

void ShopNew::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void ShopNew::OnEnable() {
    // PageState compares a page's minLevel with this cached level, not with the save, so it is
    // read again here, in Start, in OpenShop and before a purchase.
    CurrentLevel = save::CurrentLevel.Get();
}

void ShopNew::Start() {
    CurrentLevel = save::CurrentLevel.Get();
    ShowSavedSelection(kSkins);
    ShowSavedSelection(kModels);
    LoadThePrice(kSkins);
    CurrentShopPageLoad(0);
    const std::string coins = "+" + std::to_string(ExtraCoinValue());
    SetText(getdiamondbyWatchAdsMainTxt, coins);
    SetText(getdiamondbyWatchAdsShopTxt, coins);
    ShowTab(kSkins);
    RefreshPurchased();
    RefreshExtracoinBtn();
}

// [Screen] ---------------------------------------------------------------------------------

void ShopNew::OpenShop() {
    CurrentLevel = save::CurrentLevel.Get();
    // Calling an empty std::function throws, so the hook is tested first.
    if (showScreen) showScreen(true);
    ShowBalance();
    // Reopening keeps the tab and page last shown, whereas changing the tab goes back to page 0.
    CurrentShopPageLoad(CurrentItemPacksDifferentPackIndex);
    RefreshPurchased();
    RefreshExtracoinBtn();
}

void ShopNew::CloseShop() {
    if (showScreen) showScreen(false);
}

void ShopNew::ShowBalance() {
    SetText(diamondText, std::to_string(DataHandler::DiamondValue()));
}

void ShopNew::OnPressSkinShop() {
    ShowTab(kSkins);
}

void ShopNew::OnPressModelsShop() {
    ShowTab(kModels);
}

void ShopNew::ShowTab(int tab) {
    // The roulette works on the tab and page it was paid for; they stay while it runs.
    if (isPurchasing || ShopItemPacks.empty()) return;
    // std::clamp needs an upper bound that is not below the lower one, which is why an empty
    // catalogue is turned away above. With two tabs, 5 becomes 1 and -1 becomes 0. The index is
    // set before the calls below because CurrentShopPageLoad works on it.
    CurrentItemPackIndex = std::clamp(tab, 0, int(ShopItemPacks.size()) - 1);
    Show(ShopSkinObject, CurrentItemPackIndex == kSkins);
    Show(ShopModelObject, CurrentItemPackIndex == kModels);
    ShowSavedSelection(CurrentItemPackIndex);
    SelectedTab(CurrentItemPackIndex);
    if (ui::Image* bg = ShopBGimg.Get())
        bg->color = CurrentItemPackIndex == kSkins ? PawnsShopColorBG : ModelShopColorBG;
    LoadThePrice(CurrentItemPackIndex);
    CurrentShopPageLoad(0);
}

void ShopNew::SelectedTab(int tab) {
    for (size_t i = 0; i < ShopObjects.size(); ++i) Show(ShopObjects[i], int(i) == tab);
}

void ShopNew::NextPage(int step) {
    if (isPurchasing) return;
    const int n = PageCount(CurrentItemPackIndex);
    if (n <= 0) return;
    // Paging stops at the ends and does not wrap: with three pages, a step of 1 from page 2 stays
    // on page 2.
    CurrentShopPageLoad(std::clamp(CurrentItemPacksDifferentPackIndex + step, 0, n - 1));
}

void ShopNew::CurrentShopPageLoad(int page) {
    const int tab = CurrentItemPackIndex;
    const int n = PageCount(tab);
    if (n <= 0) return;
    page = std::clamp(page, 0, n - 1);
    CurrentItemPacksDifferentPackIndex = page;
    if (size_t(tab) < pages.size())
        for (size_t p = 0; p < pages[size_t(tab)].size(); ++p) Show(pages[size_t(tab)][p], int(p) == page);
    for (int i = 0; i < ItemCount(tab, page); ++i)
        if (ShopItemScript* w = Widget(tab, page, i)) w->ShowOwnership();

    // At most one of the three objects shows. A page owned in full shows none of them, so it
    // offers nothing to press.
    const ShopPageLook look = PageState(tab, page);
    Show(OpenBtnObject, look == ShopPageLook::Open);
    Show(OpenlLovkBtnObject, look == ShopPageLook::LevelLocked);
    Show(OpenlCommingSoonBtnObject, look == ShopPageLook::ComingSoon);
    const ShopItemPack& pack = ShopItemPacks[size_t(tab)].itempacks[size_t(page)];
    if (look == ShopPageLook::LevelLocked || look == ShopPageLook::ComingSoon)
        SetText(OpenShopLockText, "LV." + std::to_string(pack.minLevel));
    if (look == ShopPageLook::Open) SetText(OpenItemPrice, std::to_string(PagePrice(page)));
    SetText(SkinText, pack.About);
}

// [Pages] ----------------------------------------------------------------------------------

int ShopNew::PageCount(int tab) const {
    return tab >= 0 && size_t(tab) < ShopItemPacks.size() ? int(ShopItemPacks[size_t(tab)].itempacks.size())
                                                          : 0;
}

int ShopNew::ItemCount(int tab, int page) const {
    if (page < 0 || page >= PageCount(tab)) return 0;
    return int(ShopItemPacks[size_t(tab)].itempacks[size_t(page)].itempacks.size());
}

const ShopItemData* ShopNew::Item(int tab, int page, int number) const {
    if (number < 0 || number >= ItemCount(tab, page)) return nullptr;
    // Points into ShopItemPacks, so it holds only until that catalogue is changed or replaced.
    return &ShopItemPacks[size_t(tab)].itempacks[size_t(page)].itempacks[size_t(number)];
}

bool ShopNew::Owned(int tab, int page, int number) const {
    const ShopItemData* item = Item(tab, page, number);
    return item && save::ShopItemOwned(*item) == 1;
}

ShopItemScript* ShopNew::Widget(int tab, int page, int number) const {
    if (tab < 0 || size_t(tab) >= items.size()) return nullptr;
    const auto& t = items[size_t(tab)];
    if (page < 0 || size_t(page) >= t.size() || number < 0 || size_t(number) >= t[size_t(page)].size())
        return nullptr;
    return t[size_t(page)][size_t(number)].Get();
}

ShopPageLook ShopNew::PageState(int tab, int page) const {
    // A page that is empty or out of range skips the loop and reads as AllOwned. This also keeps
    // the indexing below in range, since getting there takes at least one item that is not owned.
    // Ownership comes first, so a third page owned in full is AllOwned and not ComingSoon.
    bool all = true;
    for (int i = 0; i < ItemCount(tab, page); ++i) all = all && Owned(tab, page, i);
    if (all) return ShopPageLook::AllOwned;
    // The third page is not on sale yet, whatever the level.
    if (page == 2) return ShopPageLook::ComingSoon;
    // Reaching minLevel is enough: at level 10 a page with minLevel 10 is open.
    if (CurrentLevel < ShopItemPacks[size_t(tab)].itempacks[size_t(page)].minLevel)
        return ShopPageLook::LevelLocked;
    return ShopPageLook::Open;
}

int ShopNew::PagePrice(int page) {
    const save::IntKey* key = PriceKey(page);
    return key ? key->Get() : 0;
}

void ShopNew::LoadThePrice(int tab) {
    // Rebuilds the per-page flags from the saved ownership. It reads no price, and must run again
    // after an item is won, or the flags go stale.
    isPageItemPurchased.assign(size_t(std::max(PageCount(tab), 0)), false);
    for (int p = 0; p < PageCount(tab); ++p)
        isPageItemPurchased[size_t(p)] = PageState(tab, p) == ShopPageLook::AllOwned;
}

// The limit is drawn anew on each pass. Steps 0 to 4 pass any draw; at 5 a draw of 6 or 7 goes on
// (2/3), at 6 only a 7 does (1/3), and at 7 none can. Six steps thus come up with 2/3 * 2/3 = 4/9.
// Drawing once before the loop would make the three counts equally likely.
int ShopNew::DrawRouletteSteps() {
    int steps = 0;
    while (steps < Random::Range(5, 8)) ++steps;
    return steps;
}

bool ShopNew::OnPressBasicSkinOpen() {
    if (isPurchasing) return false;
    CurrentLevel = save::CurrentLevel.Get();
    const int tab = CurrentItemPackIndex;
    const int page = CurrentItemPacksDifferentPackIndex;
    const save::IntKey* priceKey = PriceKey(page);
    if (!priceKey || PageState(tab, page) != ShopPageLook::Open) return false;
    const int price = priceKey->Get();
    // A balance equal to the price is enough and leaves 0.
    if (DataHandler::DiamondValue() < price) return false;
    std::vector<int> candidates;
    for (int i = 0; i < ItemCount(tab, page); ++i)
        if (!Owned(tab, page, i)) candidates.push_back(i);
    if (candidates.empty()) return false;
    // The upper bound of Range is exclusive, so the index stays inside the list and each unowned
    // item has the same chance.
    const int winner = candidates[size_t(Random::Range(0, int(candidates.size())))];

    int balance = 0;
    {
        // The charge, the won item and the page's next price are one purchase.
        PlayerPrefs::Batch purchase;
        // With 320 coins, a price of 300 and a rise of 50, the balance becomes 20 and the next
        // price 350. Bought on the models tab, the same page stays at 300, because only skins
        // raise the shared price.
        balance = DataHandler::AddDiamonds(-int64_t(price));
        save::SetShopItemOwned(*Item(tab, page, winner), 1);
        if (tab == kSkins && size_t(page) < SkinPriceData.size())
            priceKey->Add(SkinPriceData[size_t(page)].costIncreasePrice);
    }
    GameTrace::Emit("shop", {{"what", "page"},
                             {"tab", tab},
                             {"page", page},
                             {"item", winner},
                             {"price", price},
                             {"balance", balance},
                             {"next", priceKey->Get()}});
    ShowBalance();
    if (refreshHomeBalance) refreshHomeBalance();
    // The list was built before the item was saved as owned, so it still holds the winner and the
    // roulette can pass over it.
    StartSequence(PurchaseRandomItem(tab, page, std::move(candidates), winner));
    return true;
}

void ShopNew::ClearHighlights(int tab) {
    if (tab < 0 || size_t(tab) >= items.size()) return;
    for (auto& page : items[size_t(tab)])
        for (auto& w : page)
            if (ShopItemScript* s = w.Get()) s->TurnOffLockedSelection();
}

// The candidates are taken by value because the coroutine outlives the call that starts it; a
// reference would dangle after the first wait.
Sequence ShopNew::PurchaseRandomItem(int tab, int page, std::vector<int> candidates, int winner) {
    isPurchasing = true;
    rouletteSteps = DrawRouletteSteps();
    for (int step = 0; step < rouletteSteps; ++step) {
        ClearHighlights(tab);
        // Each step draws on its own, so the same item may light up twice in a row, and the last
        // one lit need not be the winner.
        const int at = candidates[size_t(Random::Range(0, int(candidates.size())))];
        if (ShopItemScript* w = Widget(tab, page, at)) w->TurnOnLockedSelection();
        // The shop is a screen: its steps keep to the clock, whatever the match's time scale.
        co_await WaitRealtime(kRouletteStepTime);
    }
    ClearHighlights(tab);
    if (ShopItemScript* w = Widget(tab, page, winner)) {
        // The winner's highlight flag stays set after the roulette, until the next one clears the
        // tab.
        w->TurnOnLockedSelection();
        w->ShowOwnership();
    }
    GameTrace::Emit(
        "shop", {{"what", "item"}, {"tab", tab}, {"page", page}, {"item", winner}, {"steps", rouletteSteps}});
    isPurchasing = false;
    LoadThePrice(tab);
    // ShowTab and NextPage do nothing while isPurchasing is set, so the roulette's tab is still
    // the one shown. The reload updates the button: it shows the raised price, or goes away if
    // that was the last item.
    CurrentShopPageLoad(page);
}

}  // namespace pf
