// The shop screen: the two tabs, a page of nine items with its arrows and title, the open
// button in its three looks, the balance, the powers section and the extra-coin offer; and
// on the home screen the shop's button and the home's extra-coin offer.

#include <array>
#include <cmath>

#include "economy/ScoreManager.h"
#include "economy/pointsManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AnimatorPresets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "shop/ShopItemScript.h"
#include "shop/ShopManager.h"
#include "shop/ShopNew.h"
#include "shop/ShopTutorials.h"
#include "ui/Icons.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"
#include "ui/ScreensBuilder.h"
#include "ui/UIManager.h"
#include "ui/UiKit.h"

namespace pf::build {

using ui::Widgets;

namespace {

// Three cells and two gaps make 3 * 270 + 2 * 26 = 862, which fits the page's width of 1000. The
// item grid below is built from these two values.
constexpr float kCell = 270, kGap = 26;
constexpr Vec4 kShopDark{0.06f, 0.09f, 0.2f, 0.97f};

// Shares its name with the builder at the end, and the empty argument list selects this one.
// Handlers call it when pressed and test for null, so they hold no pointer to the shop.
ShopNew* Shop() {
    return ShopNew::Instance;
}

// A swatch colour for the flat skin index: hues spread by the golden angle, a page a shade.
Vec4 SkinSwatch(int flat, int page) {
    // Turns hue, saturation and brightness into red, green and blue. The hue is scaled to 0 to 6
    // so that each unit is one sector of 60 degrees. For flat 4 on page 1 the angle is 550.03, or
    // 190.03 after wrapping, so h is about 3.17. With v = 0.86 this gives c = 0.602, x = 0.501 and
    // m = 0.258, and the fourth case yields roughly (0.26, 0.76, 0.86).
    const float h = std::fmod(float(flat) * 137.508f, 360.f) / 60.f;
    const float v = 1.f - 0.14f * float(page), s = 0.7f;
    const float c = v * s, x = c * (1 - std::fabs(std::fmod(h, 2.f) - 1)), m = v - c;
    Vec3 rgb = h < 1   ? Vec3(c, x, 0)
               : h < 2 ? Vec3(x, c, 0)
               : h < 3 ? Vec3(0, c, x)
               : h < 4 ? Vec3(0, x, c)
               : h < 5 ? Vec3(x, 0, c)
                       : Vec3(c, 0, x);
    return {rgb.x + m, rgb.y + m, rgb.z + m, 1};
}

// Picks a shape by the item's number on its page and wraps after nine. The same place on another
// page therefore shows the same shape, and the page's colours tell them apart.
const char* ModelGlyph(int number) {
    static const std::array<const char*, 9> glyphs{icons::kCircle, icons::kCube,   icons::kDiamond,
                                                   icons::kShield, icons::kStar,   icons::kTint,
                                                   icons::kHeart,  icons::kTrophy, icons::kFlag};
    return glyphs[size_t(number) % glyphs.size()];
}

// Builds the button for item n on page p of a tab, with its picture, number and lock, and attaches
// the script that holds the item's data. The caller must store the result at items[tab][p][n],
// because the press handler looks there.
ShopItemScript* ItemWidget(GameObject& page, ShopNew& shop, int tab, int p, int n, Vec2 at) {
    const std::string name =
        "ShopItem" + std::to_string(tab) + "_" + std::to_string(p) + "_" + std::to_string(n);
    // The handler captures indexes because the item script does not exist yet when the button is
    // made. It goes through the shop's list at the time of the press, and does nothing if the
    // shop, the tab or the widget is gone.
    ui::Button* b = kit::Button(page, name, "", kit::kCard, [tab, p, n] {
        ShopNew* s = Shop();
        if (!s || tab >= int(s->items.size())) return;
        if (ShopItemScript* w = s->items[size_t(tab)][size_t(p)][size_t(n)].Get()) w->OnSelectMe();
    });
    GameObject& g = b->gameObject();
    kit::Place(g, ui::kTopLeft, at, {kCell, kCell});
    ui::Image* frame = g.GetComponent<ui::Image>();
    frame->cornerRadius = 34;
    frame->borderWidth = 12;
    // One index across the tab's pages gives both the colour and the printed number, which is one
    // higher because the index starts at 0.
    const int flat = shop.FlatIndex(tab, p, n);
    if (tab == ShopNew::kSkins) {
        ui::Text* swatch = kit::Icon(g, "Swatch", icons::kCircle, 150, SkinSwatch(flat, p));
        kit::Place(swatch->gameObject(), ui::kMiddleCenter, {0, 8}, {200, 200});
    } else {
        // Multiplying by 3 and adding 1 steps through the hues differently from the skins: model 0
        // uses hue step 1 and model 1 uses step 4.
        ui::Text* shape = kit::Icon(g, "Shape", ModelGlyph(n), 140, SkinSwatch(flat * 3 + 1, p));
        kit::Place(shape->gameObject(), ui::kMiddleCenter, {0, 8}, {200, 200});
    }
    ui::Text* number = kit::Label(g, "Number", std::to_string(flat + 1), 40, kit::kInk, kit::kWhite);
    kit::Place(number->gameObject(), ui::kBottomRight, {-14, 8}, {80, 52});

    // The lock over an item not owned; its colour is the roulette's highlight.
    ui::Image* lock = kit::Panel(g, "Locked", ShopItemScript::kUnSelectedLockedSprite, 34);
    lock->gameObject().GetComponent<ui::RectTransform>()->Stretch(10, 10, 10, 10);
    // The panel lies over the button, so it must let raycasts through for a locked item to receive
    // the press.
    lock->raycastTarget = false;
    ui::Text* padlock = kit::Icon(lock->gameObject(), "Lock", icons::kLock, 110, {1, 1, 1, 0.9f});
    kit::Place(padlock->gameObject(), ui::kMiddleCenter, {0, 0}, {140, 140});

    auto* item = g.AddComponent<ShopItemScript>();
    // The result of Item is dereferenced without a test, so tab, p and n must name an existing
    // item. The loops in the builder keep to PageCount and ItemCount for this reason.
    item->item = *shop.Item(tab, p, n);
    item->ItemIndex = tab;
    item->ItempackIndex = p;
    item->ItemNumber = n;
    item->lockedImage = &lock->gameObject();
    // The button's own frame doubles as the selection mark, so there is no separate image for it.
    item->SelectedIamge = frame;
    // These calls set the starting look. They come after the lock and the frame are assigned, so
    // the script has its parts when it runs.
    item->TurnOffSelection();
    item->TurnOffLockedSelection();
    item->ShowOwnership();
    return item;
}

// A look of the open button's place: a panel with an icon and a text.
GameObject& OpenLook(GameObject& parent, const std::string& name, Vec4 color, const char* glyph,
                     const std::string& text, ui::Text*& label) {
    // The panel fills its parent, so several looks can be stacked in one place and switched. The
    // created text goes back through the label reference for callers that change it later.
    ui::Image* p = kit::Panel(parent, name, color, 60);
    p->gameObject().GetComponent<ui::RectTransform>()->Stretch();
    ui::Text* icon = kit::Icon(p->gameObject(), "Icon", glyph, 70);
    kit::Place(icon->gameObject(), ui::kMiddleLeft, {40, 0}, {90, 100});
    label = kit::Label(p->gameObject(), "Text", text, 62);
    // The left inset of 130 is where the icon ends: it starts at 40 and is 90 wide.
    label->gameObject().GetComponent<ui::RectTransform>()->Stretch(130, 10, 30, 10);
    return p->gameObject();
}

// A power's buy button with its three looks: locked (its level), for sale (its price), bought.
void PowerBuy(GameObject& parent, ShopNew& shop, bool sword, Vec2 at, int level) {
    // One function serves both powers, and the sword flag picks the name, colour, icon, handler
    // and the set of shop fields that is filled.
    ui::Button* b = kit::Button(parent, sword ? "ShopBuySword" : "ShopBuyShield", "",
                                sword ? kit::kRed : kit::kBlue, [sword] {
                                    if (ShopNew* s = Shop()) sword ? s->OnBuySword() : s->OnBuyShield();
                                });
    GameObject& g = b->gameObject();
    kit::Place(g, ui::kBottomCenter, at, {440, 128});
    if (sword) {
        GameObject* icon = kit::Sword(g, 110);
        kit::Place(*icon, ui::kMiddleLeft, {20, 0}, {110, 110});
    } else {
        ui::Text* icon = kit::Icon(g, "Icon", icons::kShield, 96);
        kit::Place(icon->gameObject(), ui::kMiddleLeft, {26, 0}, {110, 110});
    }
    // Makes one of three holders that lie on top of each other. The left inset of 140 clears the
    // icon, which ends at 130 for the sword and 136 for the shield. Which holder is visible is
    // left to the shop, through the fields set at the end.
    auto look = [&](const std::string& name) -> GameObject& {
        ui::RectTransform* r = Widgets::AddWidget(g, name);
        r->Stretch(140, 10, 16, 10);
        return r->gameObject();
    };
    GameObject& locked = look("Locked");
    ui::Text* lv = kit::Label(locked, "LockText", "LV." + std::to_string(level), 54);
    lv->gameObject().GetComponent<ui::RectTransform>()->Stretch();
    (sword ? shop.SwordLockText : shop.ShieldLockText) = lv;
    GameObject& unlocked = look("ForSale");
    ui::Text* price = kit::CoinAmount(unlocked, "Price", {0, 0}, {260, 90}, 60);
    GameObject& bought = look("Bought");
    ui::Text* owned = kit::Label(bought, "Owned", std::string(icons::kCheck) + " HELD", 54, kit::kGold);
    owned->gameObject().GetComponent<ui::RectTransform>()->Stretch();
    // Both branches fill the same five kinds of field, one set per power. A new look has to be
    // added to both.
    if (sword) {
        shop.Swordbtn = b;
        shop.CurrentSwordPowerPriceText = price;
        shop.SwordLocked = &locked;
        shop.SwordUnlocked = &unlocked;
        shop.SwordPurchased = &bought;
    } else {
        shop.Shieldbtn = b;
        shop.CurrentShieldPowerPriceText = price;
        shop.ShieldLocked = &locked;
        shop.ShieldUnlocked = &unlocked;
        shop.ShieldPurchased = &bought;
    }
}

// Builds an extra-coin button for the shop or the home screen. The amount text and the animator
// are returned through the two references, which are fields of the shop, so each place keeps its
// own pair.
ui::Button* ExtraCoins(GameObject& parent, const std::string& name, Ref<ui::Text>& amount,
                       Ref<ui::Animator>& anim, std::function<void()> onClick) {
    ui::Button* b = kit::IconButton(parent, name, icons::kVideo, "+0", kit::kPurple, std::move(onClick));
    // Takes the first text as a fallback, then prefers the one that reads exactly "+0". An icon
    // button can hold its glyph as a text too, and the amount must not overwrite that. Changing
    // the starting text of the button means changing this test as well.
    amount = b->gameObject().GetComponentInChildren<ui::Text>(true);
    for (ui::Text* t : b->gameObject().GetComponentsInChildren<ui::Text>(true))
        if (t->text == "+0") amount = t;
    // Shown whenever the offer turns it on (a video has loaded); "OFF" fades it out once
    // taken. A hidden entry pose would leave it invisible yet pressable.
    auto* a = b->gameObject().AddComponent<ui::Animator>();
    ui::ShowHideOptions shown;
    shown.startHidden = false;
    ui::AnimatorPresets::ShowHide(*a, "ON", "OFF", shown);
    anim = a;
    // Hidden until the offer is turned on, and switched off only after the animator is set up.
    b->gameObject().SetActive(false);
    return b;
}

}  // namespace

// Builds the shop screen, fills the fields of ShopNew and adds two buttons to the home screen.
// ShopNew must exist with its item packs loaded before this runs, and the home screen must already
// be on the stack to get its buttons. ShopManager and ShopTutorials are optional, and the parts
// that belong to them are skipped when they are null.
void Shop(Screens& s, const ScreensContent&) {
    ShopNew* shopPtr = ShopNew::Instance;
    // Both tabs read their pack by index below, so with fewer than two packs nothing is built,
    // including the buttons on the home screen.
    if (!shopPtr || shopPtr->ShopItemPacks.size() < 2) return;
    ShopNew& shop = *shopPtr;
    ShopManager* manager = ShopManager::Instance;
    ShopTutorials* tutorial = ShopTutorials::Instance;
    // A Ref is captured in place of the Screens reference, because showScreen is called long after
    // this function has returned. It is tested on each call, so opening or closing after the stack
    // is gone does nothing.
    Ref<ScreenStack> stack = s.stack;

    GameObject& root = s.stack->AddScreen(ScreenManager::kShop, true);
    ui::Image* panel = kit::Panel(root, "ShopPanel", kShopDark, 0);
    panel->gameObject().GetComponent<ui::RectTransform>()->Stretch();
    GameObject& p = panel->gameObject();
    shop.showScreen = [stack](bool on) {
        if (ScreenStack* st = stack.Get())
            on ? st->Open(ScreenManager::kShop) : st->Close(ScreenManager::kShop);
    };
    shop.refreshHomeBalance = [] {
        if (UIManager* u = UIManager::Instance) u->updateDiamondText();
    };

    ui::Text* title = kit::Label(p, "ShopTitle", std::string(icons::kCart) + " SHOP", 84, kit::kGold);
    kit::Place(title->gameObject(), ui::kTopCenter, {0, -50}, {520, 110});
    ui::Button* close = kit::RoundButton(p, "ShopClose", icons::kClose, kit::kGrey, [] {
        if (ShopNew* sh = Shop()) sh->CloseShop();
    });
    kit::Place(close->gameObject(), ui::kTopRight, {-36, -36}, {130, 130});

    ui::Image* chip = kit::Panel(p, "ShopCoins", kit::kPanel, 48);
    kit::Place(chip->gameObject(), ui::kTopLeft, {36, -40}, {320, 100});
    shop.diamondText = kit::CoinAmount(chip->gameObject(), "ShopBalance", {10, 0}, {290, 84}, 56);
    // The score manager gets the same label as the shop, so both write the balance to one text.
    if (ScoreManager* score = s.ui->scoremanager.Get()) score->ShopScreenScreencoinText = shop.diamondText;

    // The tabs, each with its highlight bar.
    const char* tabGlyph[2] = {icons::kBrush, icons::kCube};
    for (int t = 0; t < 2; ++t) {
        const std::string label = shop.ShopItemPacks[size_t(t)].About;
        ui::Button* b = kit::IconButton(p, t == 0 ? "ShopTabSkins" : "ShopTabModels", tabGlyph[t], label,
                                        t == 0 ? kit::kBlue : kit::kPurple, [t] {
                                            if (ShopNew* sh = Shop())
                                                t == 0 ? sh->OnPressSkinShop() : sh->OnPressModelsShop();
                                        });
        kit::Place(b->gameObject(), ui::kTopCenter, {t == 0 ? -240.f : 240.f, -190}, {440, 120});
        ui::Image* bar = Widgets::AddImage(p, t == 0 ? "SkinsTabOn" : "ModelsTabOn", kit::kGold, 8);
        kit::Place(bar->gameObject(), ui::kTopCenter, {t == 0 ? -240.f : 240.f, -318}, {400, 16});
        bar->raycastTarget = false;
        // The bars are added in tab order, skins first, so the position in ShopObjects equals the
        // tab's number.
        shop.ShopObjects.push_back(&bar->gameObject());
        // Collects the buttons that the lesson holds back: the tabs, the arrows, the open button
        // and the two powers. The close button and the extra-coin offer are not added. A new
        // button that should wait for the lesson has to join this list.
        if (tutorial) tutorial->unnecessaryitem.push_back(b);
    }

    // The page: its background takes the tab's colour.
    ui::Image* bg = kit::Panel(p, "ShopPage", shop.PawnsShopColorBG, 48);
    kit::Place(bg->gameObject(), ui::kTopCenter, {0, -350}, {1000, 1080});
    shop.ShopBGimg = bg;
    GameObject& page = bg->gameObject();
    shop.SkinText = kit::Label(page, "PageTitle", "", 64);
    kit::Place(shop.SkinText->gameObject(), ui::kTopCenter, {0, -24}, {640, 90});
    // One loop makes both arrows. The sign of the step picks the name, glyph and side, and the
    // same step is passed to NextPage.
    for (int step : {-1, 1}) {
        ui::Button* arrow =
            kit::RoundButton(page, step < 0 ? "ShopPagePrev" : "ShopPageNext",
                             step < 0 ? icons::kChevronLeft : icons::kChevronRight, kit::kOrange, [step] {
                                 if (ShopNew* sh = Shop()) sh->NextPage(step);
                             });
        kit::Place(arrow->gameObject(), step < 0 ? ui::kTopLeft : ui::kTopRight,
                   {step < 0 ? 24.f : -24.f, -20}, {100, 100});
        if (tutorial) tutorial->unnecessaryitem.push_back(arrow);
    }
    // Starts both lists afresh with one empty entry per tab. This has to come before the loops,
    // which index by tab, and it drops widgets from an earlier build.
    shop.items.assign(2, {});
    shop.pages.assign(2, {});
    for (int t = 0; t < 2; ++t) {
        ui::RectTransform* tabBox = Widgets::AddWidget(page, t == 0 ? "ShopSkinObject" : "ShopModelObject");
        // The top inset of 130 clears the page's title, which ends at 114, and the arrows, which
        // end at 120.
        tabBox->Stretch(0, 0, 0, 130);
        (t == 0 ? shop.ShopSkinObject : shop.ShopModelObject) = &tabBox->gameObject();
        for (int pg = 0; pg < shop.PageCount(t); ++pg) {
            ui::RectTransform* grid = Widgets::AddWidget(tabBox->gameObject(), "Page" + std::to_string(pg));
            grid->Place(ui::kTopCenter, {0, 0}, {3 * kCell + 2 * kGap, 3 * kCell + 2 * kGap});
            shop.pages[size_t(t)].push_back(&grid->gameObject());
            // The page's entry must exist before its items are added, since the inner loop indexes
            // it by pg.
            shop.items[size_t(t)].emplace_back();
            for (int n = 0; n < shop.ItemCount(t, pg); ++n) {
                // Fills rows from the left, three to a row: item 5 is in column 2 of row 1, at
                // (592, -296). Nine items fill the grid, and a tenth would start a row below it.
                const Vec2 at{float(n % 3) * (kCell + kGap), -float(n / 3) * (kCell + kGap)};
                shop.items[size_t(t)][size_t(pg)].push_back(
                    ItemWidget(grid->gameObject(), shop, t, pg, n, at));
            }
            // The first page of each tab and the first tab start visible, so the shop opens on the
            // skins without further setup.
            grid->gameObject().SetActive(pg == 0);
        }
        tabBox->gameObject().SetActive(t == 0);
    }

    // The open button's place and its three looks.
    ui::RectTransform* openBox = Widgets::AddWidget(p, "ShopOpen");
    kit::Place(openBox->gameObject(), ui::kTopCenter, {0, -1460}, {640, 160});
    // A single button serves both tabs. The handler passes no tab, so the shop itself has to know
    // which one is showing.
    ui::Button* open = kit::Button(openBox->gameObject(), "ShopOpenButton", "", kit::kGreen, [] {
        if (ShopNew* sh = Shop()) sh->OnPressBasicSkinOpen();
    });
    open->gameObject().GetComponent<ui::RectTransform>()->Stretch();
    ui::Text* openLabel = kit::Label(open->gameObject(), "OpenLabel", "OPEN", 64);
    // The right inset of 330 ends the label at 310 of the box's 640. The price is centred 140
    // right of the middle and 300 wide, so it begins at 310 too and the texts do not overlap.
    openLabel->gameObject().GetComponent<ui::RectTransform>()->Stretch(30, 10, 330, 10);
    shop.OpenItemPrice = kit::CoinAmount(open->gameObject(), "OpenPrice", {140, 0}, {300, 100}, 62);
    shop.OpenBtnObject = &open->gameObject();
    if (tutorial) tutorial->unnecessaryitem.push_back(open);
    // OpenLook writes to a plain pointer, so a local receives the text first and is then handed to
    // the shop's field.
    ui::Text* lockText = nullptr;
    shop.OpenlLovkBtnObject =
        &OpenLook(openBox->gameObject(), "ShopOpenLocked", kit::kGrey, icons::kLock, "LV.1", lockText);
    shop.OpenShopLockText = lockText;
    ui::Text* soonText = nullptr;
    shop.OpenlCommingSoonBtnObject = &OpenLook(openBox->gameObject(), "ShopComingSoon", kit::kMarkerFrame,
                                               icons::kStar, "COMING SOON", soonText);
    shop.OpenlCommingSoonBtnObject->SetActive(false);

    // The extra coins for a video, once per level.
    ui::Button* extra = ExtraCoins(p, "ShopExtraCoins", shop.getdiamondbyWatchAdsShopTxt,
                                   shop.ExtraCoinsShopRewardAnimator, [] {
                                       if (ShopNew* sh = Shop()) sh->OnExtraCoinShop();
                                   });
    // In the strip of the page below its grid (the powers or a note lie below the open
    // button); it moves with the page.
    constexpr float kExtraBelowPageTop = 994;
    // The grid ends 130 + 862 = 992 below the page's top, so a button starting at 994 and 84 high
    // ends at 1078, just inside the page's height of 1080. A larger cell or gap needs a new offset
    // here.
    kit::Place(extra->gameObject(), ui::kTopCenter, {0, -350 - kExtraBelowPageTop}, {360, 84});
    shop.ExtraCoinsShopRewardButton = &extra->gameObject();

    // The powers section along the bottom.
    ui::RectTransform* powers = Widgets::AddWidget(p, "Booster");
    powers->Stretch(0, 0, 0, 0);
    ui::Text* powersTitle = kit::Label(powers->gameObject(), "PowersTitle", "POWERS", 50, {1, 1, 1, 0.8f});
    // Clear of the banner strip along the screen's bottom (up to 90).
    kit::Place(powersTitle->gameObject(), ui::kBottomCenter, {0, 234}, {400, 64});
    // The shield goes on the left and the sword on the right. Each is 440 wide and centred 240
    // from the middle, which leaves 40 between them.
    PowerBuy(powers->gameObject(), shop, false, {-240, 100}, 1);
    PowerBuy(powers->gameObject(), shop, true, {240, 100}, 1);
    if (tutorial) {
        // PowerBuy stores the two buttons in the shop, so they can be read back only after both
        // calls above.
        tutorial->unnecessaryitem.push_back(shop.Swordbtn.Get());
        tutorial->unnecessaryitem.push_back(shop.Shieldbtn.Get());
    }
    if (manager) {
        // The manager gets the powers section and the note that replaces it, so it can swap them.
        // The note is built only when there is a manager to do so.
        manager->BoosterObject = &powers->gameObject();
        manager->BoosterAvailbleShop = &powersTitle->gameObject();
        ui::Text* none = kit::Label(p, "NoPowers", "More looks coming soon", 46, {1, 1, 1, 0.7f});
        kit::Place(none->gameObject(), ui::kBottomCenter, {0, 110}, {800, 64});
        manager->BoosterNotAvailbleShop = &none->gameObject();
        // Without the powers section the page and its button sit lower.
        manager->boosterAvailablePositions = {
            {"page", &bg->gameObject(), {0, -350}},
            {"open", &openBox->gameObject(), {0, -1460}},
            {"extra", &extra->gameObject(), {0, -350 - kExtraBelowPageTop}}};
        // Both lists use the same keys and objects. The page and the extra coins move down by the
        // same 50, which keeps the button in its strip, while the open button moves by 80. The
        // first list repeats the positions used when these were built, so a change to one must be
        // made in both.
        manager->boosterNotAvailablePositions = {
            {"page", &bg->gameObject(), {0, -400}},
            {"open", &openBox->gameObject(), {0, -1540}},
            {"extra", &extra->gameObject(), {0, -400 - kExtraBelowPageTop}}};
    }

    // The hint: a dim that lets presses through, the first upgrade of the flick (bought
    // with the starting points the first won level gave) and two hands at it. The lesson
    // ends with that upgrade; until then the shop's other buttons wait.
    pointsManager* points = s.ui->points.Get();
    // Lets the points manager report a step of the lesson through a callback. The tutorial is
    // looked up on each call and may be missing.
    if (points)
        points->onShopTutorialStep = [] {
            if (ShopTutorials* t = ShopTutorials::Instance) t->UpdateTutorial();
        };
    if (tutorial) {
        ui::Image* dim = Widgets::AddImage(p, "ShopTutorial", {0, 0, 0, 0.45f});
        dim->gameObject().GetComponent<ui::RectTransform>()->Stretch();
        dim->raycastTarget = false;
        ui::Text* hint = kit::Label(dim->gameObject(), "Hint", "Upgrade your flick first!", 60, kit::kGold);
        kit::Place(hint->gameObject(), ui::kTopCenter, {0, -320}, {900, 90});
        // The button is a child of the dim, so it disappears together with it when the lesson's
        // panel is hidden.
        ui::Button* upgrade = kit::Button(dim->gameObject(), "ShopUpgradeFlick", "", kit::kGreen, [] {
            if (UIManager* u = UIManager::Instance)
                if (pointsManager* pm = u->points.Get()) pm->UpgradeDragForce();
        });
        kit::Place(upgrade->gameObject(), ui::kTopCenter, {0, -440}, {640, 150});
        ui::Text* upgradeLabel = kit::Label(upgrade->gameObject(), "UpgradeLabel", "FLICK +1", 60);
        upgradeLabel->gameObject().GetComponent<ui::RectTransform>()->Stretch(30, 10, 330, 10);
        ui::Text* cost = kit::Label(upgrade->gameObject(), "UpgradeCost", "", 54, kit::kGold);
        kit::Place(cost->gameObject(), ui::kMiddleCenter, {150, 0}, {300, 100});
        ui::Text* pool = kit::Label(dim->gameObject(), "UpgradePoints", "", 48, {1, 1, 1, 0.85f});
        kit::Place(pool->gameObject(), ui::kTopCenter, {0, -610}, {800, 70});
        // The two labels start empty and are handed over before SetUpUpGrade is called, so that
        // the call already has them. Without a points manager they stay empty.
        if (points) {
            points->RequireAmountForNExtDragforcetext = cost;
            points->Totalpoints1txt = pool;
            points->SetUpUpGrade();
        }
        tutorial->UIPanel = &dim->gameObject();
        // The hands are children of the shop's panel and not of the dim, so hiding the dim leaves
        // them visible. That is why the tutorial receives them separately.
        ui::Text* h1 = kit::Icon(p, "Hand1", icons::kHand, 110);
        kit::Place(h1->gameObject(), ui::kTopCenter, {260, -560}, {130, 130});
        ui::Text* h2 = kit::Icon(p, "Hand2", icons::kArrowUp, 90, kit::kGold);
        kit::Place(h2->gameObject(), ui::kTopCenter, {160, -620}, {110, 110});
        tutorial->Hand1 = &h1->gameObject();
        tutorial->Hand2 = &h2->gameObject();
        // Runs last, when the panel, both hands and the list of waiting buttons are in place, so
        // the tutorial can apply its current step to them.
        tutorial->UpdateTutorial();
    }

    // On the home screen: the shop's button and the home's extra coins.
    if (GameObject* home = s.stack->Root(ScreenManager::kStart)) {
        ui::Button* b = kit::RoundButton(*home, "ShopButton", icons::kCart, kit::kGreen, [] {
            if (ShopNew* sh = Shop()) sh->OpenShop();
        });
        kit::Place(b->gameObject(), ui::kTopRight, {-36, -186}, {130, 130});
        // Uses the home fields of the shop, so this offer has its own amount, animator and handler
        // and can be shown apart from the one inside the shop.
        ui::Button* homeExtra = ExtraCoins(*home, "HomeExtraCoins", shop.getdiamondbyWatchAdsMainTxt,
                                           shop.ExtraCoinsHomeRewardAnimator, [] {
                                               if (ShopNew* sh = Shop()) sh->OnExtraCoinHome();
                                           });
        kit::Place(homeExtra->gameObject(), ui::kBottomLeft, {30, 620}, {300, 100});
        shop.ExtraCoinsHomeRewardButton = &homeExtra->gameObject();
    }
}

}  // namespace pf::build
