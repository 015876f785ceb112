// The reward fill-bar popup: the model being earned, the bar with its percentage, and
// its buttons (extra fill for a video, collect with or without one, ok, no thanks).

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "ui/Icons.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"
#include "ui/ScreensBuilder.h"
#include "ui/UiKit.h"

namespace pf::build {

using ui::Widgets;

namespace {

// Read at the time of the press, and null when there is no screen manager, which is why the
// handlers below test it.
ScreenManager* Sm() {
    return ScreenManager::Instance;
}

// A reward model as a picture: a piece seen from the side in the model's colour.
GameObject& Showcase(GameObject& parent, const RewardShopItemClass& r, int index) {
    static constexpr Vec4 kTints[] = {
        {0.98f, 0.55f, 0.24f, 1}, {0.98f, 0.8f, 0.22f, 1}, {0.4f, 0.8f, 0.98f, 1}, {0.7f, 0.46f, 0.95f, 1}};
    // The colours repeat after four models, so index 5 gets the second one. The index must not be
    // negative; Rewards counts it up from 0.
    const Vec4 tint = kTints[index % 4];
    ui::RectTransform* root = Widgets::AddWidget(parent, "Reward" + std::to_string(index));
    kit::Place(root->gameObject(), ui::kTopCenter, {0, -120}, {420, 420});
    GameObject& g = root->gameObject();
    // The image itself is fully transparent and what shows is its shadow. With no offset and a
    // blur of 80 the shadow spreads evenly as a halo in the model's colour.
    ui::Image* glow = Widgets::AddImage(g, "Glow", Vec4(0.f), 200);
    glow->gameObject().GetComponent<ui::RectTransform>()->Stretch(20, 40, 20, 20);
    glow->shadowColor = Vec4(Vec3(tint), 0.55f);
    glow->shadowOffset = Vec2(0.f);
    glow->shadowBlur = 80;
    glow->raycastTarget = false;
    // Adds one block of the piece, measured from the bottom of the holder. The shade scales the
    // tint, and the gradient ends at 72 percent of that. The shades rise from 0.9 at the base to
    // 1.05 at the head, so the piece gets lighter towards the top.
    auto part = [&](const char* name, Vec2 at, Vec2 size, float radius, float shade) {
        ui::Image* i = Widgets::AddImage(g, name, Vec4(Vec3(tint) * shade, 1), radius);
        kit::Place(i->gameObject(), ui::kBottomCenter, at, size);
        i->gradientBottom = Vec4(Vec3(tint) * shade * 0.72f, 1);
        i->borderWidth = 6;
        i->borderColor = {1, 1, 1, 0.6f};
        i->raycastTarget = false;
    };
    // The blocks overlap to read as one piece: the base covers 70 to 140, the body 130 to 300 and
    // the head 280 to 390.
    part("Base", {0, 70}, {300, 70}, 30, 0.9f);
    part("Body", {0, 130}, {200, 170}, 60, 1.f);
    part("Head", {0, 280}, {130, 110}, 55, 1.05f);
    ui::Text* name = kit::Label(g, "Name", r.About, 52, kit::kInk, kit::kWhite);
    kit::Place(name->gameObject(), ui::kBottomCenter, {0, -10}, {600, 70});
    // The models are built at the same spot on the card, so each starts hidden and is to be shown
    // one at a time.
    g.SetActive(false);
    return g;
}

// Makes one of the popup's buttons, with an icon when a glyph is given and plain when it is null.
// Only one side of the choice runs, so the handler is moved once. The y is measured up from the
// card's bottom, and the button starts hidden.
ui::Button* Slot(GameObject& card, const std::string& name, const char* glyph, const std::string& label,
                 Vec4 color, float y, Vec2 size, std::function<void()> onClick) {
    ui::Button* b = glyph ? kit::IconButton(card, name, glyph, label, color, std::move(onClick))
                          : kit::Button(card, name, label, color, std::move(onClick));
    kit::Place(b->gameObject(), ui::kBottomCenter, {0, y}, size);
    b->gameObject().SetActive(false);
    return b;
}

}  // namespace

// Builds the popup with its models and buttons switched off and stores them in the screen manager,
// which decides what to show. The stack and the screen manager in s must already be set.
void Rewards(Screens& s, const ScreensContent& content) {
    ScreenManager& sm = *s.screens;
    GameObject& popup = s.stack->AddScreen(ScreenManager::kReward2, true);
    ui::Image* card = kit::Card(popup, "REWARD", {880, 1160}, kit::kPurple);
    GameObject& c = card->gameObject();
    // Keeps the models in the order of the content, so that, with the list empty beforehand,
    // Reward2Object[i] shows fillerRewards[i]. With no rewards authored nothing is added.
    for (size_t i = 0; i < content.fillerRewards.size(); ++i)
        sm.Reward2Object.push_back(&Showcase(c, content.fillerRewards[i], int(i)));

    ui::RectTransform* bar = Widgets::AddWidget(c, "RewardFillObject");
    // The bar runs from 640 to 750 below the card's top, which leaves 410 under it for the
    // buttons. The highest of them reaches 370.
    kit::Place(bar->gameObject(), ui::kTopCenter, {0, -640}, {700, 110});
    ui::Image* back = kit::Panel(bar->gameObject(), "Back", kit::kMarkerFrame, 55);
    back->gameObject().GetComponent<ui::RectTransform>()->Stretch();
    back->borderWidth = 6;
    back->borderColor = {1, 1, 1, 0.8f};
    ui::Image* fill = Widgets::AddImage(bar->gameObject(), "Fill", kit::kGold, 45);
    // An inset of 10 inside a back with radius 55 goes with the fill's radius of 45, so the two
    // outlines stay parallel around the ends.
    fill->gameObject().GetComponent<ui::RectTransform>()->Stretch(10, 10, 10, 10);
    fill->gradientBottom = kit::kGoldDeep;
    // The fill grows with fillAmount, which starts at 0 to match the "0%" label. They are separate
    // fields, so whoever moves one has to update the other.
    fill->fillMethod = ui::FillMethod::Horizontal;
    fill->fillAmount = 0;
    fill->raycastTarget = false;
    ui::Text* pct = kit::Label(bar->gameObject(), "FillerText", "0%", 64);
    sm.RewardFillObject = &bar->gameObject();
    sm.RewardFillerImage = fill;
    sm.FillerText = pct;

    // Buttons that come in pairs use a big one at 210 above a small one at 60, which ends at 170.
    // Buttons that stand alone sit at 160. These places overlap, so one set can be shown at a
    // time.
    const Vec2 big{620, 160}, small{420, 110};
    sm.ExtraFillBtn = &Slot(c, "ExtraFillBtn", icons::kVideo, "+20% FILL", kit::kPurple, 210, big, [] {
                           if (auto* m = Sm()) m->ExtraFillReward();
                       })->gameObject();
    sm.ExtraFillNoThanksBtn =
        &Slot(c, "ExtraFillNoThanksBtn", nullptr, "No thanks", kit::kGrey, 60, small, [] {
             if (auto* m = Sm()) m->CollectorOkBtnReward2();
         })->gameObject();
    sm.Collectbtn = &Slot(c, "Collectbtn", icons::kVideo, "COLLECT", kit::kGreen, 210, big, [] {
                         if (auto* m = Sm()) m->OnPressedCollectReward();
                     })->gameObject();
    sm.CollectbtnDirect = &Slot(c, "CollectbtnDirect", icons::kGift, "COLLECT", kit::kGreen, 160, big, [] {
                               if (auto* m = Sm()) m->ResponceCollectRewardModelWithIntrestitial();
                           })->gameObject();
    // Has the same place and handler as the no-thanks button of the extra fill, but is an object
    // of its own, so each pair can be switched separately.
    sm.CollectNothanksbtnobject =
        &Slot(c, "CollectNothanksbtnobject", nullptr, "No thanks", kit::kGrey, 60, small, [] {
             if (auto* m = Sm()) m->CollectorOkBtnReward2();
         })->gameObject();
    sm.okBtn = &Slot(c, "okBtn", icons::kCheck, "OK", kit::kGreen, 160, big, [] {
                    if (auto* m = Sm()) m->CollectorOkBtnReward2();
                })->gameObject();
}

}  // namespace pf::build
