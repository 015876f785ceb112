// Index: [SECTION] Building, [SECTION] Styling, [SECTION] Following the match.

#include "ui/MatchHud.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AnimatorPresets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "match/GameManager.h"
#include "ui/Fade.h"

namespace pf {
namespace {

using ui::Widgets;

// Colours of a raised, rounded plate: a lit top, a deeper bottom, a darker lip under
// it, and the stroke its label carries.
struct PlateLook {
    Vec4 top, bottom, lip, stroke;
};

constexpr PlateLook kPlayerLook{
    {0.42f, 0.91f, 0.52f, 1}, {0.13f, 0.69f, 0.35f, 1}, {0.07f, 0.5f, 0.25f, 1}, {0.04f, 0.33f, 0.15f, 1}};
constexpr PlateLook kComputerLook{
    {1.f, 0.5f, 0.43f, 1}, {0.89f, 0.24f, 0.25f, 1}, {0.64f, 0.13f, 0.17f, 1}, {0.45f, 0.07f, 0.1f, 1}};
constexpr PlateLook kWinLook{
    {1.f, 0.88f, 0.36f, 1}, {1.f, 0.6f, 0.12f, 1}, {0.8f, 0.4f, 0.05f, 1}, {0.55f, 0.25f, 0.02f, 1}};
constexpr PlateLook kLoseLook{
    {0.6f, 0.66f, 0.8f, 1}, {0.36f, 0.42f, 0.58f, 1}, {0.23f, 0.27f, 0.41f, 1}, {0.13f, 0.16f, 0.27f, 1}};

constexpr float kLipDepth = 12;  // reference units the lip shows below the plate

// A plate with its lip and a soft shadow under both; returns {lip, plate}.
std::pair<ui::Image*, ui::Image*> AddPlate(GameObject& parent, float radius, float border) {
    // The lip is added before the plate so that it is drawn underneath. Both start white and get
    // their colours from Paint.
    ui::Image* lip = Widgets::AddImage(parent, "Lip", Vec4(1.f), radius);
    // A bottom inset of -12 with a top inset of 12 keeps the plate's height and moves the lip
    // down, so just a strip of 12 units shows.
    lip->gameObject().GetComponent<ui::RectTransform>()->Stretch(0, -kLipDepth, 0, kLipDepth);
    lip->shadowColor = {0.02f, 0.04f, 0.12f, 0.38f};
    lip->shadowOffset = {0, -10};
    lip->shadowBlur = 26;
    lip->raycastTarget = false;
    ui::Image* plate = Widgets::AddImage(parent, "Plate", Vec4(1.f), radius);
    plate->gameObject().GetComponent<ui::RectTransform>()->Stretch();
    plate->borderWidth = border;
    plate->borderColor = {1, 1, 1, 0.7f};
    plate->raycastTarget = false;
    return {lip, plate};
}

// Either image may be missing. The look's stroke is not used here: the callers put it on their own
// labels.
void Paint(ui::Image* lip, ui::Image* plate, const PlateLook& look) {
    if (lip) lip->color = look.lip;
    if (plate) {
        plate->color = look.top;
        plate->gradientBottom = look.bottom;
    }
}

// The outline's colour is left for StyleTurn or StyleResult to set. Text may shrink to 55% of its
// size, so 62 goes down to about 34.
ui::Text* AddLabel(GameObject& parent, const std::string& text, float size) {
    ui::Text* t = Widgets::AddText(parent, "Label", text, size);
    t->bestFit = true;
    t->minFontSize = size * 0.55f;
    t->outlineWidth = 0.11f;
    t->shadowColor = {0, 0, 0, 0.35f};
    t->shadowOffset = {0, -6};
    t->shadowSoftness = 0.08f;
    return t;
}

}  // namespace

// [SECTION] Building ------------------------------------------------------------------

MatchHud* MatchHud::Create(Scene& scene) {
    GameObject* root = scene.Create("MatchHud");
    auto* c = root->AddComponent<ui::Canvas>();
    c->sortOrder = kSortOrder;
    auto* hud = root->AddComponent<MatchHud>();
    hud->canvas = c;
    // The order of these calls is the drawing order: the turn banner is added after the result and
    // its dim, so it lies above them. The fade gets a canvas of its own.
    hud->BuildResult(*root);
    hud->BuildTurnBanner(*root);
    hud->BuildFade(scene);
    return hud;
}

void MatchHud::BuildTurnBanner(GameObject& root) {
    ui::RectTransform* banner = Widgets::AddWidget(root, "TurnBanner");
    // Under the level and its round markers.
    banner->Place(ui::kTopCenter, {0, -236}, {800, 132});
    turnBanner = &banner->gameObject();
    auto [lip, plate] = AddPlate(*turnBanner, 66, 5);
    turnLip_ = lip;
    turnPlate_ = plate;

    // A round token on the left in the side's colour, like a pawn seen from above.
    ui::Image* icon = Widgets::AddImage(*turnBanner, "Icon", Vec4(1.f), 50);
    // A radius of 50 on a side of 100 makes a circle, and so does the dot's 32 on 64.
    icon->gameObject().GetComponent<ui::RectTransform>()->Place(ui::kMiddleLeft, {20, 0}, {100, 100});
    icon->shadowColor = {0, 0, 0, 0.25f};
    icon->shadowOffset = {0, -4};
    icon->shadowBlur = 8;
    icon->raycastTarget = false;
    ui::Image* dot = Widgets::AddImage(icon->gameObject(), "Dot", Vec4(1.f), 32);
    dot->gameObject().GetComponent<ui::RectTransform>()->sizeDelta = {64, 64};
    dot->borderWidth = 6;
    dot->raycastTarget = false;
    turnIconDot_ = dot;

    ui::Text* label = AddLabel(*turnBanner, kYourTurn, 62);
    // The token covers 20 to 120 from the left edge, so the text starts at 132.
    label->gameObject().GetComponent<ui::RectTransform>()->Stretch(132, 10, 40, 10);
    turnText = label;

    auto* anim = turnBanner->AddComponent<ui::Animator>();
    ui::ShowHideOptions o;
    o.style = ui::ShowStyle::SlideFromTop;
    o.slideDistance = 340;
    o.showTime = 0.4f;
    o.hideTime = 0.25f;
    // LateUpdate fires these trigger names, so a change here must be made there too. The "Switch"
    // state added below returns to the preset's "Shown" state by name.
    ui::AnimatorPresets::ShowHide(*anim, "ON", "OFF", o);
    // A new side's turn: the banner swells and settles with its new colours.
    anim->AddState("Switch")
        .Scale(Vec3(1.16f), Vec3(1.f), 0.4f, Ease::OutBack)
        .Fade(std::nullopt, 1, 0.12f)
        .Slide(std::nullopt, Vec2(0.f), 0.2f)
        .Then("Shown");
    // Allowed from any state, so a change of side takes effect even while the banner is still
    // sliding in. The switch therefore also brings opacity to 1 and the offset to 0, which
    // finishes an entrance it cut short.
    anim->AddTransition(ui::Animator::kAnyState, "Switch", ui::AnimCondition::Trigger("Switch"));
    turnAnimator = anim;
    // Sets the colours and wording only; showing the banner is left to LateUpdate.
    StyleTurn(Turn::Player);
}

void MatchHud::BuildResult(GameObject& root) {
    // A light dim behind the result keeps it the one thing to read.
    ui::Image* dim = Widgets::AddImage(root, "ResultDim", {0.02f, 0.03f, 0.1f, 0.22f});
    auto* dimRect = dim->gameObject().GetComponent<ui::RectTransform>();
    dimRect->ignoreSafeArea = true;
    // Past the screen's edges like the fade: no soft rim on screen, so it draws as one
    // flat colour.
    dimRect->Stretch(-4, -4, -4, -4);
    dim->raycastTarget = false;
    auto* dimAnim = dim->gameObject().AddComponent<ui::Animator>();
    ui::ShowHideOptions fade;
    fade.style = ui::ShowStyle::Fade;
    fade.showTime = 0.3f;
    fade.hideTime = 0.3f;
    ui::AnimatorPresets::ShowHide(*dimAnim, "ON", "OFF", fade);
    // The dim has an animator of its own, so LateUpdate must send it the same trigger as the
    // banner.
    resultDim_ = &dim->gameObject();

    ui::RectTransform* banner = Widgets::AddWidget(root, "ResultBanner");
    banner->Place(ui::kMiddleCenter, {0, 240}, {860, 240});
    resultBanner = &banner->gameObject();

    // A soft glow: a shadow with no body.
    ui::Image* glow = Widgets::AddImage(*resultBanner, "Glow", Vec4(0.f), 120);
    glow->gameObject().GetComponent<ui::RectTransform>()->Stretch(-40, -60, -40, -60);
    glow->shadowColor = {1, 0.95f, 0.7f, 0.5f};
    glow->shadowOffset = Vec2(0.f);
    glow->shadowBlur = 90;
    glow->raycastTarget = false;

    // Ribbon ends tucked behind the plate.
    for (int side : {-1, 1}) {
        ui::Image* tail =
            Widgets::AddImage(*resultBanner, side < 0 ? "TailLeft" : "TailRight", Vec4(1.f), 28);
        // The side's sign pushes each end outwards: 64 of its 190 units stick out past the banner,
        // and the rest lies behind the plate, which is added after it.
        tail->gameObject().GetComponent<ui::RectTransform>()->Place(
            side < 0 ? ui::kMiddleLeft : ui::kMiddleRight, {side * 64.f, -40}, {190, 130});
        tail->shadowColor = {0, 0, 0, 0.3f};
        tail->shadowBlur = 18;
        tail->raycastTarget = false;
    }
    auto [lip, plate] = AddPlate(*resultBanner, 60, 7);
    resultLip_ = lip;
    resultPlate_ = plate;
    // Empty until LateUpdate copies in the winner's text.
    ui::Text* label = AddLabel(*resultBanner, "", 132);
    label->gameObject().GetComponent<ui::RectTransform>()->Stretch(40, 16, 40, 16);
    label->outlineWidth = 0.12f;
    resultText = label;

    auto* anim = resultBanner->AddComponent<ui::Animator>();
    ui::ShowHideOptions pop;
    pop.style = ui::ShowStyle::Pop;
    pop.popFrom = 0.3f;
    pop.showTime = 0.5f;
    pop.hideTime = 0.25f;
    ui::AnimatorPresets::ShowHide(*anim, "ON", "OFF", pop);
    resultAnimator = anim;
    // A starting look only: LateUpdate styles the banner again with the real outcome before it
    // opens.
    StyleResult(true);
}

void MatchHud::BuildFade(Scene& scene) {
    // A separate canvas gives the fade its own sort order, independent of the banners'.
    ui::Canvas* c = Widgets::CreateCanvas(scene, "ScreenFade", kFadeSortOrder);
    fadeCanvas = c;
    ui::Image* img = Widgets::AddImage(c->gameObject(), "FadeImage", Vec4(0.f));
    auto* rt = img->gameObject().GetComponent<ui::RectTransform>();
    rt->ignoreSafeArea = true;
    // A little past the screen's edges: its soft rim falls outside, so at full strength
    // it hides every pixel and the scene under it need not be drawn.
    rt->Stretch(-4, -4, -4, -4);
    // While mostly opaque it keeps presses from reaching a board the player cannot see.
    img->minHitAlpha = 0.5f;
    fadeImage = img;

    // A Fade already in the scene is reused, and one is added to this image only when none is
    // found. An image that the Fade already has is kept.
    Fade* f = scene.FindObjectOfType<Fade>();
    if (!f) f = img->gameObject().AddComponent<Fade>();
    if (!f->FadeImage) f->FadeImage = &img->gameObject();
    fade = f;
    // Gives the image its colour now, without waiting for the first LateUpdate.
    FollowFade();
}

// [SECTION] Styling -------------------------------------------------------------------

void MatchHud::StyleTurn(Turn turn) {
    // Any turn other than Computer gets the player's look, None included.
    const PlateLook& look = turn == Turn::Computer ? kComputerLook : kPlayerLook;
    Paint(turnLip_.Get(), turnPlate_.Get(), look);
    if (ui::Image* dot = turnIconDot_.Get()) {
        dot->color = look.bottom;
        dot->borderColor = look.lip;
    }
    if (ui::Text* t = turnText.Get()) {
        t->text = turn == Turn::Computer ? kComputerTurn : kYourTurn;
        t->outlineColor = look.stroke;
    }
}

void MatchHud::StyleResult(bool win) {
    const PlateLook& look = win ? kWinLook : kLoseLook;
    Paint(resultLip_.Get(), resultPlate_.Get(), look);
    if (ui::Text* t = resultText.Get()) t->outlineColor = look.stroke;
    if (GameObject* b = resultBanner.Get()) {
        // The glow and the ribbon ends are found by the names BuildResult gave them. Renaming one
        // there would leave it unpainted without any error, because a failed search is skipped.
        if (Transform* glow = b->transform().Find("Glow"))
            glow->gameObject().GetComponent<ui::Image>()->shadowColor =
                win ? Vec4(1, 0.95f, 0.7f, 0.55f) : Vec4(0.7f, 0.78f, 1, 0.3f);
        for (const char* tail : {"TailLeft", "TailRight"})
            if (Transform* t = b->transform().Find(tail))
                t->gameObject().GetComponent<ui::Image>()->color = look.lip;
    }
}

// [SECTION] Following the match -------------------------------------------------------

void MatchHud::SetFade(Vec4 color, float alpha) {
    // Values outside 0 to 1 are clamped, so 1.4 counts as fully opaque.
    alpha = Clamp01(alpha);
    // With a Fade present, it holds the colour and strength. The two members serve only while
    // there is none.
    if (Fade* f = fade.Get()) {
        f->color = color;
        f->alpha = alpha;
    } else {
        fadeColor_ = color;
        fadeAlpha_ = alpha;
    }
    FollowFade();
}

void MatchHud::FollowFade() {
    // Without a Fade the scene is searched again on each call, so one that is created after the
    // HUD is still picked up.
    if (!fade) {
        if (Fade* f = scene().FindObjectOfType<Fade>()) {
            fade = f;
            if (!f->FadeImage && fadeImage) f->FadeImage = &fadeImage->gameObject();
        }
    }
    ui::Image* img = fadeImage.Get();
    if (!img) return;
    if (Fade* f = fade.Get()) {
        img->color = f->drawColor();
    } else {
        // The two alphas multiply: a colour alpha of 0.8 at a strength of 0.5 draws at 0.4.
        img->color = {fadeColor_.x, fadeColor_.y, fadeColor_.z, fadeColor_.w * fadeAlpha_};
    }
}

// The match is polled each frame, and the animators are triggered only when the wanted state
// differs from the one last shown. Without that memory a trigger would be sent every frame.
void MatchHud::LateUpdate() {
    FollowFade();
    const GameManager* gm = GameManager::instance;

    // Turn 1 is the player's and anything above it the computer's. Zero, a negative number, a
    // missing manager or a match that is not playing leaves None, which sends the banner away.
    Turn want = Turn::None;
    if (gm && gm->CurrentGamestatus == GameStatus::Playing) {
        if (gm->currentPlayerTurn == 1)
            want = Turn::Player;
        else if (gm->currentPlayerTurn > 1)
            want = Turn::Computer;
    }
    if (want != turn_) {
        ui::Animator* anim = turnAnimator.Get();
        // Styled before the trigger, so the banner moves in its new colours. On the way to None it
        // keeps the old ones while it leaves.
        if (want != Turn::None) StyleTurn(want);
        // From None to Player sends "ON", from Player to Computer "Switch", and from Computer to
        // None "OFF".
        if (anim) anim->SetTrigger(want == Turn::None ? "OFF" : (turn_ == Turn::None ? "ON" : "Switch"));
        turn_ = want;
    }

    // The result waits for its text as well as for the status, so the banner does not open blank.
    const bool over = gm && gm->CurrentGamestatus == GameStatus::Over && !gm->WinnerText.empty();
    ui::Text* text = resultText.Get();
    // Outside the change test below, so a text that changes while the banner is up still reaches
    // it. When the result ends, the old text stays for the closing animation.
    if (over && text && text->text != gm->WinnerText) text->text = gm->WinnerText;
    if (over != resultShown_) {
        // `over` can only be true with a manager present, so reading isWin needs no further test.
        if (over) StyleResult(gm->isWin);
        const char* trigger = over ? "ON" : "OFF";
        if (ui::Animator* a = resultAnimator.Get()) a->SetTrigger(trigger);
        if (GameObject* dim = resultDim_.Get())
            if (auto* a = dim->GetComponent<ui::Animator>()) a->SetTrigger(trigger);
        // Recorded even when an animator is missing, so the change is handled once.
        resultShown_ = over;
    }
}

}  // namespace pf
