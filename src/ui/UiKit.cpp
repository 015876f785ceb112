// Index: [SECTION] Labels and buttons, [SECTION] Panels, [SECTION] Drawn icons.

#include "ui/UiKit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "match/MatchEvents.h"

namespace pf::kit {

using ui::Widgets;

// [SECTION] Labels and buttons ------------------------------------------------------

std::function<void()> Reported(const std::string& button, std::function<void()> onClick) {
    // Both the name and the handler are captured by value, so the returned function stays valid
    // after the caller's string and callback are gone.
    return [button, onClick = std::move(onClick)] {
        MatchEvents::Emit("press", {{"button", button}});
        // A button made without a handler is still reported; the check matters because calling an
        // empty std::function throws.
        if (onClick) onClick();
    };
}

ui::RectTransform& Place(GameObject& widget, Vec2 anchor, Vec2 position, Vec2 size) {
    ui::RectTransform& rt = Widgets::Layout(widget);
    rt.Place(anchor, position, size);
    return rt;
}

// Best fit may shrink a long text down to half of the requested size and no further: a title asked
// for at 82 stops at 41.
ui::Text* Label(GameObject& parent, const std::string& name, const std::string& text, float size, Vec4 color,
                Vec4 outline) {
    ui::Text* t = Widgets::AddText(parent, name, text, size, color);
    t->outlineWidth = 0.1f;
    t->outlineColor = outline;
    t->bestFit = true;
    t->minFontSize = size * 0.5f;
    return t;
}

// The outline is the glyph's own colour at 35% brightness, so a white icon gets a dark grey edge.
// Its alpha is fixed at 1, whatever the alpha of `color`.
ui::Text* Icon(GameObject& parent, const std::string& name, const char* glyph, float size, Vec4 color) {
    ui::Text* t = Widgets::AddText(parent, name, glyph, size, color);
    t->outlineWidth = 0.08f;
    t->outlineColor = Vec4(Vec3(color) * 0.35f, 1.f);
    return t;
}

ui::Button* Button(GameObject& parent, const std::string& name, const std::string& label, Vec4 color,
                   std::function<void()> onClick) {
    // `name` is both the widget's name and the one sent with the press, so renaming a button also
    // changes the trace; the visible label is not sent.
    return Widgets::AddButton(parent, name, label, Reported(name, std::move(onClick)), color);
}

ui::Button* IconButton(GameObject& parent, const std::string& name, const char* glyph,
                       const std::string& label, Vec4 color, std::function<void()> onClick) {
    ui::Button* b = Button(parent, name, label, color, std::move(onClick));
    GameObject& g = b->gameObject();
    // Look the label up before the icon is added: the icon is a ui::Text under the same button, so
    // a later search could find it instead. The inset of 120 clears the icon's offset of 30 plus
    // its width of 90.
    if (auto* text = g.GetComponentInChildren<ui::Text>(true))
        text->gameObject().GetComponent<ui::RectTransform>()->Stretch(120, 12, 28, 12);
    ui::Text* icon = Icon(g, name + " icon", glyph, 70);
    icon->gameObject().GetComponent<ui::RectTransform>()->Place(ui::kMiddleLeft, {30, 0}, {90, 90});
    return b;
}

ui::Button* RoundButton(GameObject& parent, const std::string& name, const char* glyph, Vec4 color,
                        std::function<void()> onClick) {
    // The label is left empty because the glyph is the button's only content; presses are still
    // reported under `name`.
    ui::Button* b = Button(parent, name, "", color, std::move(onClick));
    GameObject& g = b->gameObject();
    auto* face = g.GetComponent<ui::Image>();
    // Half of the 140 side set below, which turns the square into a circle; change the two
    // together.
    face->cornerRadius = 70;
    g.GetComponent<ui::RectTransform>()->sizeDelta = {140, 140};
    ui::Text* icon = Icon(g, name + " icon", glyph, 76);
    icon->gameObject().GetComponent<ui::RectTransform>()->Stretch(10, 10, 10, 10);
    return b;
}

// [SECTION] Panels ------------------------------------------------------------------

ui::Image* Panel(GameObject& parent, const std::string& name, Vec4 color, float radius) {
    ui::Image* p = Widgets::AddImage(parent, name, color, radius);
    p->shadowColor = {0.02f, 0.04f, 0.12f, 0.3f};
    p->shadowOffset = {0, -8};
    p->shadowBlur = 20;
    // Panels are mostly decoration, so presses go to what lies behind them. A caller that needs to
    // stop presses turns this back on, as Card does.
    p->raycastTarget = false;
    return p;
}

ui::Image* Card(GameObject& parent, const std::string& title, Vec2 size, Vec4 ribbon) {
    ui::Image* card = Panel(parent, "Card", kCard, 56);
    card->gameObject().GetComponent<ui::RectTransform>()->Place(ui::kMiddleCenter, {0, 0}, size);
    card->gradientBottom = Vec4(0.86f, 0.88f, 0.96f, 1);
    card->borderWidth = 8;
    card->borderColor = {1, 1, 1, 1};
    // Presses on the card stay on the card.
    card->raycastTarget = true;
    ui::Image* band = Panel(card->gameObject(), "Ribbon", ribbon, 40);
    // Raised 60 above the card's top centre, so the ribbon straddles the edge. It scales with the
    // card's width: a card 900 wide gets a ribbon of 738.
    band->gameObject().GetComponent<ui::RectTransform>()->Place(ui::kTopCenter, {0, 60},
                                                                {size.x * 0.82f, 150});
    // The lower shade and the title's outline both derive from `ribbon`, so a caller picks one
    // colour and the rest follows.
    band->gradientBottom = Vec4(Vec3(ribbon) * 0.8f, 1);
    band->borderWidth = 6;
    band->borderColor = {1, 1, 1, 0.7f};
    Label(band->gameObject(), "Title", title, 82, kWhite, Vec4(Vec3(ribbon) * 0.4f, 1))
        ->gameObject()
        .GetComponent<ui::RectTransform>()
        ->Stretch(30, 10, 30, 10);
    return card;
}

// [SECTION] Drawn icons -------------------------------------------------------------

GameObject* Coin(GameObject& parent, float size) {
    // Every measure is a share of `size`, so the coin keeps its look at any scale. For 100, the
    // disc has radius 50 and a border of 9, and the inner face is 48 wide with radius 24, again a
    // full circle. Position is left to the caller.
    ui::Image* disc = Widgets::AddImage(parent, "Coin", kGold, size * 0.5f);
    disc->gameObject().GetComponent<ui::RectTransform>()->sizeDelta = {size, size};
    disc->gradientBottom = kGoldDeep;
    disc->borderWidth = size * 0.09f;
    disc->borderColor = {0.72f, 0.43f, 0.05f, 1};
    disc->shadowColor = {0, 0, 0, 0.25f};
    disc->shadowOffset = {0, -size * 0.06f};
    disc->shadowBlur = size * 0.12f;
    disc->raycastTarget = false;
    ui::Image* face = Widgets::AddImage(disc->gameObject(), "Face", {1.f, 0.9f, 0.45f, 1}, size * 0.24f);
    face->gameObject().GetComponent<ui::RectTransform>()->sizeDelta = {size * 0.48f, size * 0.48f};
    face->raycastTarget = false;
    return &disc->gameObject();
}

GameObject* Sword(GameObject& parent, float size) {
    ui::RectTransform* root = Widgets::AddWidget(parent, "Sword");
    root->sizeDelta = {size, size};
    GameObject& g = root->gameObject();
    // Takes positions, sizes and radii as fractions of the icon's side, measured from its bottom
    // centre, and scales them by `size` here; callers must not scale them again.
    auto part = [&](const char* name, Vec4 color, Vec2 at, Vec2 sz, float radius) {
        ui::Image* i = Widgets::AddImage(g, name, color, radius * size);
        i->gameObject().GetComponent<ui::RectTransform>()->Place(ui::kBottomCenter, at * size, sz * size);
        i->raycastTarget = false;
        return i;
    };
    // The parts overlap so that no gap shows between them. At size 100 the blade spans heights 30
    // to 100, the guard 24 to 34, the grip 8 to 26 and the pommel 0 to 10.
    ui::Image* blade = part("Blade", {0.93f, 0.96f, 1.f, 1}, {0, 0.3f}, {0.2f, 0.7f}, 0.1f);
    blade->gradientBottom = Vec4(0.68f, 0.74f, 0.86f, 1);
    blade->borderWidth = size * 0.03f;
    blade->borderColor = {0.4f, 0.46f, 0.6f, 1};
    blade->shadowColor = {0, 0, 0, 0.25f};
    blade->shadowBlur = size * 0.06f;
    part("Guard", {0.98f, 0.74f, 0.2f, 1}, {0, 0.24f}, {0.62f, 0.1f}, 0.05f)->gradientBottom =
        Vec4(0.8f, 0.5f, 0.08f, 1);
    part("Grip", {0.5f, 0.28f, 0.16f, 1}, {0, 0.08f}, {0.13f, 0.18f}, 0.04f);
    part("Pommel", {0.98f, 0.74f, 0.2f, 1}, {0, 0.f}, {0.16f, 0.1f}, 0.05f);
    return &g;
}

// The row's height sets the layout: at 100, the coin is 80 wide from 10 to 90 and the text starts
// at 105. The amount reads "0" until the caller sets it through the returned label.
ui::Text* CoinAmount(GameObject& parent, const std::string& name, Vec2 at, Vec2 size, float fontSize) {
    ui::RectTransform* row = Widgets::AddWidget(parent, name);
    row->Place(ui::kMiddleCenter, at, size);
    GameObject* coin = Coin(row->gameObject(), size.y * 0.8f);
    // The size must match the one given to Coin, which has already worked out its corner radius
    // and face from it.
    coin->GetComponent<ui::RectTransform>()->Place(ui::kMiddleLeft, {size.y * 0.1f, 0},
                                                   {size.y * 0.8f, size.y * 0.8f});
    ui::Text* amount = Label(row->gameObject(), "Amount", "0", fontSize);
    amount->align = TextAlign::Left;
    amount->gameObject().GetComponent<ui::RectTransform>()->Stretch(size.y * 1.05f, 0, 0, 0);
    return amount;
}

}  // namespace pf::kit
