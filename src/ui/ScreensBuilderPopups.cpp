// The small popups: the next round, the level-up reward, the rating, the settings and
// the extra pawn.

#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "services/AdsService.h"
#include "ui/Icons.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"
#include "ui/ScreensBuilder.h"
#include "ui/UIManager.h"
#include "ui/UiKit.h"

namespace pf::build {

using ui::Widgets;

namespace {

// Handlers call this when they are pressed instead of keeping a pointer from build time. It can
// return null, so each handler tests the result and a press without a manager does nothing.
ScreenManager* Sm() {
    return ScreenManager::Instance;
}

// Places a button and hands it back, so that creating and placing it can be written as one
// expression.
ui::Button* At(ui::Button* b, Vec2 anchor, Vec2 at, Vec2 size) {
    kit::Place(b->gameObject(), anchor, at, size);
    return b;
}

// Adds a text line to a card. The y is measured from the parent's top edge and is negative going
// down. The box is one and a half times the font size high: size 60 gives 90.
ui::Text* Line(GameObject& parent, const std::string& name, const std::string& text, float size, float y,
               float width = 700) {
    ui::Text* t = kit::Label(parent, name, text, size, kit::kInk, kit::kWhite);
    kit::Place(t->gameObject(), ui::kTopCenter, {0, y}, {width, size * 1.5f});
    return t;
}

// A row of the settings: an icon, a name and the toggle's button showing its state.
ui::Text* ToggleRow(GameObject& card, const std::string& name, const std::string& label, const char* glyph,
                    float y, std::function<void()> onClick) {
    // The row is named after the toggle with "Row" added, while the button inside carries the
    // plain name, so "SoundToggle" is the button and "SoundToggleRow" its row.
    ui::RectTransform* row = Widgets::AddWidget(card, name + "Row");
    kit::Place(row->gameObject(), ui::kTopCenter, {0, y}, {700, 150});
    ui::Text* title = kit::Label(row->gameObject(), "Name", label, 60, kit::kInk, kit::kWhite);
    title->align = TextAlign::Left;
    // The right inset of 300 leaves room for the button, which is 280 wide, and a gap of 20.
    title->gameObject().GetComponent<ui::RectTransform>()->Stretch(0, 0, 300, 0);
    // The button's own text stays empty because the icon and the state are separate labels inside
    // it.
    ui::Button* b = kit::Button(row->gameObject(), name, "", kit::kGreen, std::move(onClick));
    kit::Place(b->gameObject(), ui::kMiddleRight, {0, 0}, {280, 130});
    ui::Text* icon = kit::Icon(b->gameObject(), "Icon", glyph, 64);
    kit::Place(icon->gameObject(), ui::kMiddleLeft, {24, 0}, {80, 90});
    // "ON" is a starting text and is not read from any setting here. The function returns the
    // icon, so code that changes the state text has to reach this label through the button they
    // share.
    ui::Text* state = kit::Label(b->gameObject(), "State", "ON", 56);
    state->gameObject().GetComponent<ui::RectTransform>()->Stretch(100, 10, 16, 10);
    return icon;
}

}  // namespace

// Builds five popups, each in a block of its own so that the short local names can be reused. The
// stack, the UI manager and the screen manager in s must be set beforehand, as they are used
// without a test. Parts that change later are stored in fields of the two managers, and the
// buttons call back into those managers.
void Popups(Screens& s, const ScreensContent&) {
    UIManager& ui = *s.ui;
    ScreenManager& sm = *s.screens;

    {  // Between two won rounds.
        GameObject& popup = s.stack->AddScreen(ScreenManager::kNextRound, true);
        ui::Image* card = kit::Card(popup, "ROUND WON", {860, 640}, kit::kGreen);
        GameObject& c = card->gameObject();
        ui::Text* stars = kit::Icon(c, "Stars", "", 120, kit::kGold);
        // The first glyph is wrapped in a std::string because plain character pointers cannot be
        // joined with a plus sign.
        stars->text = std::string(icons::kStar) + icons::kStar + icons::kStar;
        kit::Place(stars->gameObject(), ui::kTopCenter, {0, -120}, {600, 150});
        Line(c, "Message", "On to the next island!", 56, -290);
        At(kit::IconButton(c, "NextRoundButton", icons::kForward, "NEXT ROUND", kit::kGreen,
                           [] {
                               if (auto* m = Sm()) m->GoToNextRoundRequest();
                           }),
           ui::kBottomCenter, {0, 70}, {620, 170});
    }
    {  // A new rank at a level-up.
        GameObject& popup = s.stack->AddScreen(ScreenManager::kReward, true);
        ui::Image* card = kit::Card(popup, "NEW RANK", {820, 900}, kit::kPurple);
        GameObject& c = card->gameObject();
        // An empty holder for the badge, passed on as rewardImage1. It spans 130 to 510 below the
        // card's top, so the message at 540 starts 30 under it.
        ui::RectTransform* badge = Widgets::AddWidget(c, "RankBadge");
        kit::Place(badge->gameObject(), ui::kTopCenter, {0, -130}, {330, 380});
        ui.rewardImage1 = &badge->gameObject();
        Line(c, "Message", "You ranked up!", 60, -540);
        At(kit::IconButton(c, "RewardCollect", icons::kGift, "COLLECT", kit::kGreen,
                           [] {
                               if (auto* m = Sm()) m->OnCollectButtonPressed();
                           }),
           ui::kBottomCenter, {0, 70}, {560, 160});
    }
    {  // The rating prompt after level 2.
        GameObject& popup = s.stack->AddScreen(ScreenManager::kRating, true);
        ui::Image* card = kit::Card(popup, "RATE US", {860, 760}, kit::kOrange);
        GameObject& c = card->gameObject();
        // The card has two layers that both fill it: this one with the question and its buttons,
        // and the thanks below. Grouping them lets the screen manager swap the whole content by
        // switching two objects.
        ui::RectTransform* rate = Widgets::AddWidget(c, "RateObj");
        rate->Stretch();
        Line(rate->gameObject(), "Ask", "Enjoying Pawnfall?", 62, -130);
        // Builds the stars from left to right. Their centres are at -280, -140, 0, 140 and 280,
        // and at 120 wide they stand 20 apart. The object names count from 1, while the handler
        // passes an index from 0.
        for (int i = 0; i < 5; ++i) {
            ui::Button* star =
                kit::Button(rate->gameObject(), "Star" + std::to_string(i + 1), "", kit::kGold, [i] {
                    if (auto* m = Sm()) m->OnStarPressed(i);
                });
            kit::Place(star->gameObject(), ui::kTopCenter, {-280.f + 140.f * float(i), -260}, {120, 120});
            // Half of the button's 120 size, which makes it a circle.
            star->gameObject().GetComponent<ui::Image>()->cornerRadius = 60;
            // Icons are added in the order of the index that OnStarPressed receives, so with the
            // list empty beforehand StarImages[i] belongs to star i. Changing the build order
            // would break that match.
            sm.StarImages.push_back(kit::Icon(star->gameObject(), "Icon", icons::kStarEmpty, 70));
        }
        At(kit::Button(rate->gameObject(), "RateButton", "RATE", kit::kGreen,
                       [] {
                           if (auto* m = Sm()) m->RateGame();
                       }),
           ui::kBottomCenter, {0, 200}, {520, 150});
        At(kit::Button(rate->gameObject(), "RateLater", "Later", kit::kGrey,
                       [] {
                           if (auto* m = Sm()) m->OffRaingPopUp();
                       }),
           ui::kBottomCenter, {0, 60}, {360, 110});
        sm.RateObj = &rate->gameObject();
        ui::RectTransform* thanks = Widgets::AddWidget(c, "ThanksObj");
        thanks->Stretch();
        ui::Text* heart = kit::Icon(thanks->gameObject(), "Heart", icons::kHeart, 160, kit::kRed);
        kit::Place(heart->gameObject(), ui::kMiddleCenter, {0, 60}, {220, 200});
        Line(thanks->gameObject(), "Thanks", "Thank you!", 80, -480);
        // Starts hidden because it covers the same area as the rating layer.
        thanks->gameObject().SetActive(false);
        sm.ThanksObj = &thanks->gameObject();
    }
    {  // Settings.
        GameObject& popup = s.stack->AddScreen(ScreenManager::kSettings, true);
        // Tall enough for five rows above the two link buttons and the close button.
        ui::Image* card = kit::Card(popup, "SETTINGS", {860, 1420}, kit::kPurple);
        GameObject& c = card->gameObject();
        // The field takes the whole popup, not just the vibration row.
        ui.Haptic = &popup;
        // ToggleRow returns the icon in the button, and that is what this field and the four like
        // it below receive. The handlers look up the UI manager when pressed and do nothing if it
        // is gone.
        ui.HapticImg = ToggleRow(c, "HapticToggle", "Vibration", icons::kPhone, -140, [] {
            if (auto* u = UIManager::Instance) u->OnHapticPressed();
        });
        ui.AutoCameraImage = ToggleRow(c, "AutoCameraToggle", "Auto camera", icons::kCamera, -320, [] {
            if (auto* u = UIManager::Instance) u->OnAutoCameraPressed();
        });
        ui.SoundImg = ToggleRow(c, "SoundToggle", "Sound", icons::kSound, -500, [] {
            if (auto* u = UIManager::Instance) u->OnSoundPressed();
        });
        ui.MusicImg = ToggleRow(c, "MusicToggle", "Music", icons::kMusic, -680, [] {
            if (auto* u = UIManager::Instance) u->OnMusicPressed();
        });
        ui.AnalyticsImg = ToggleRow(c, "AnalyticsToggle", "Analytics", icons::kUser, -860, [] {
            if (auto* u = UIManager::Instance) u->OnAnalyticsPressed();
        });
        // The two link buttons share a line: this one spans -380 to -20 from the middle and the
        // other 20 to 380, inside a card that reaches 430 to either side.
        At(kit::Button(c, "PrivacyButton", "Privacy", kit::kBlue,
                       [] {
                           if (auto* m = Sm()) m->PrivacyPolicy();
                       }),
           ui::kBottomCenter, {-200, 200}, {360, 130});
        At(kit::Button(c, "PartnersButton", "Ad partners", kit::kBlue,
                       [] {
                           if (auto* m = Sm()) m->AdPartners();
                       }),
           ui::kBottomCenter, {200, 200}, {360, 130});
        At(kit::IconButton(c, "SettingsClose", icons::kClose, "CLOSE", kit::kGrey,
                           [] {
                               if (auto* m = Sm()) m->TurnOffExtraSetting();
                           }),
           ui::kBottomCenter, {0, 50}, {440, 130});
    }
    {  // An extra pawn for a video before a round.
        GameObject& popup = s.stack->AddScreen(ScreenManager::kExtraPawn, true);
        ui::Image* card = kit::Card(popup, "EXTRA PAWN", {860, 680}, kit::kBlue);
        GameObject& c = card->gameObject();
        // The text holds its own line break, and the box is 760 wide instead of the usual 700.
        Line(c, "Message", "Your army is small.\nTake one more pawn?", 56, -150, 760);
        At(kit::IconButton(c, "ExtraPawnWatch", icons::kVideo, "GET PAWN", kit::kPurple,
                           [] {
                               // The round with the extra pawn starts from the callback given to
                               // the ad service, not from the press itself. The manager is looked
                               // up again inside it, because the callback may run well after the
                               // press.
                               AdsService::Get().ShowRewardedVideo("Sub_Level", [] {
                                   if (auto* m = Sm()) m->StartTransitionWithNewPawn();
                               });
                           }),
           ui::kBottomCenter, {0, 190}, {600, 160});
        At(kit::Button(c, "ExtraPawnNoThanks", "No thanks", kit::kGrey,
                       [] {
                           // Declining goes straight to the transition, with no video and no extra
                           // pawn.
                           if (auto* m = Sm()) m->StartTransition();
                       }),
           ui::kBottomCenter, {0, 50}, {400, 110});
    }
}

}  // namespace pf::build
