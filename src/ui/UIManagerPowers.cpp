// UIManager: the shield and sword buttons of the match. A power is offered at the start of
// a turn (the sword on the player's, the shield on the computer's, with a countdown) and
// withdrawn when the turn moves on, the countdown runs out or the player presses a piece.
// The offer needs the powers variant on, a match in play, no power in use, a power held,
// the power unlocked and not bought during this level.

#include <algorithm>

#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "match/MatchEvents.h"
#include "pieces/OpponentAI.h"
#include "ui/UIManager.h"

namespace pf {

namespace {
constexpr int kShield = 0, kSword = 1;
constexpr float kTuckedOffset = 70;  // reference units a resting button sits towards the edge

bool PowersVariantOn() {
    return save::SelectedBoosterIndex.Get() != 0;
}

int Held(int index) {
    return index == kSword ? save::totalSwordAmount.Get() : save::totalShielAmount.Get();
}
bool Available(int index) {
    return index == kSword ? Globals.isSwordPowerAvailable : Globals.isShieldPowerAvailable;
}
bool UsedThisLevel(int index) {
    return index == kSword ? Globals.isSwordPowerUsedForThisLevel : Globals.isShieldPowerUsedForThisLevel;
}
bool InUse() {
    return Globals.isShieldPower || Globals.isSwordPower;
}
}  // namespace

bool UIManager::PowerOffered(int index) const {
    if (index < 0 || index > 1 || CurrentPowerStartIndex != index) return false;
    const ui::CanvasGroup* g = PowerObjectsCG[index].Get();
    return g && g->interactable && g->isActiveAndEnabled();
}

void UIManager::SetPowerLook(int index, bool live) {
    if (ui::CanvasGroup* g = PowerObjectsCG[index].Get()) {
        g->interactable = live;
        g->blocksRaycasts = true;
        g->alpha = live ? 1.f : PowerOffOpacity;
    }
}

void UIManager::GrowPower(int index) {
    GameObject* b = PowerObjects[index].ObjectRef.Get();
    if (!b || PowerObjectMovementIndex[index] == 1) return;
    PowerObjectMovementIndex[index] = 1;
    const PowerObjectAnimationClass& p = PowerObjects[index];
    scene().tweens().Kill(*b);
    scene().tweens().Scale(*b, p.DestPos, p.time).SetEase(animationEasePower);
    // It slides in from the screen's edge as it grows.
    if (auto* rt = b->GetComponent<ui::RectTransform>()) {
        const float from = rt->animOffset.x;
        Ref<ui::RectTransform> r = rt;
        scene()
            .tweens()
            .Value(
                from, 0.f, p.time,
                [r](float x) {
                    if (ui::RectTransform* t = r.Get()) t->animOffset.x = x;
                },
                b)
            .SetEase(Ease::OutCubic);
    }
}

void UIManager::ShrinkPower(int index) {
    GameObject* b = PowerObjects[index].ObjectRef.Get();
    if (!b || PowerObjectMovementIndex[index] != 1) return;
    PowerObjectMovementIndex[index] = 2;
    const PowerObjectAnimationClass& p = PowerObjects[index];
    scene().tweens().Kill(*b);
    scene().tweens().Scale(*b, p.startPos, p.time).SetEase(Ease::InQuad);
    if (auto* rt = b->GetComponent<ui::RectTransform>()) {
        Ref<ui::RectTransform> r = rt;
        scene()
            .tweens()
            .Value(
                rt->animOffset.x, kTuckedOffset, p.time,
                [r](float x) {
                    if (ui::RectTransform* t = r.Get()) t->animOffset.x = x;
                },
                b)
            .SetEase(Ease::InQuad);
    }
}

void UIManager::PowerAvailabilityLoad() {
    for (int i : {kShield, kSword}) {
        GameObject* b = PowerObjects[i].ObjectRef.Get();
        if (!b) continue;
        if (!Available(i) || !PowersVariantOn()) {
            b->SetActive(false);
            continue;
        }
        scene().tweens().Kill(*b);
        b->transform().localScale = PowerObjects[i].startPos;
        if (auto* rt = b->GetComponent<ui::RectTransform>()) rt->animOffset.x = kTuckedOffset;
        PowerObjectMovementIndex[i] = 0;
        b->SetActive(true);
        const bool live = Held(i) > 0 && !InUse() && !UsedThisLevel(i);
        // At rest nothing is offered: the turn's start offers one.
        SetPowerLook(i, false);
        if (i == kShield)
            if (ui::Image* img = SliderDillerTimerShield.Get()) img->fillAmount = live ? 1.f : 0.f;
    }
    CurrentPowerStartIndex = 3;
}

void UIManager::TurnOnPowers(int index) {
    if (index != kShield && index != kSword) return;
    const GameManager* gm = GameManager::instance;
    // Never offered with the variant off, outside play, or while a power works.
    if (!PowersVariantOn() || !gm || gm->CurrentGamestatus != GameStatus::Playing || InUse()) {
        TurnOffPowers(index);
        return;
    }
    GameObject* b = PowerObjects[index].ObjectRef.Get();
    if (!b || !b->activeInHierarchy()) return;
    CurrentPowerStartIndex = index;
    const bool live = Held(index) > 0 && Available(index) && !UsedThisLevel(index);
    if (index == kShield) {
        StopSequence(shieldCountdown_);
        if (ui::Image* img = SliderDillerTimerShield.Get()) img->fillAmount = live ? 1.f : 0.f;
    }
    SetPowerLook(index, live);
    if (!live) return;
    GrowPower(index);
    if (index == kShield) shieldCountdown_ = StartSequence(ShieldCountdown());
}

Sequence UIManager::ShieldCountdown() {
    ui::Image* img = SliderDillerTimerShield.Get();
    if (img) {
        img->gameObject().SetActive(true);
        Ref<ui::Image> r = img;
        scene()
            .tweens()
            .Value(
                100.f, 0.f, ShieldTime,
                [r](float v) {
                    if (ui::Image* i = r.Get()) i->fillAmount = v / 100.f;
                },
                &img->gameObject())
            .SetEase(shieldTimeEase);
    }
    co_await Wait(ShieldTime);
    TurnOffPowers(kShield);
}

void UIManager::TurnOffPowers(int index) {
    if (index != kShield && index != kSword) return;
    // Withdrawn whatever the variant: an offer must never outlive its turn.
    if (CurrentPowerStartIndex == index) CurrentPowerStartIndex = 3;
    ShrinkPower(index);
    SetPowerLook(index, false);
    if (index == kShield) {
        StopSequence(shieldCountdown_);
        if (ui::Image* img = SliderDillerTimerShield.Get()) {
            scene().tweens().Kill(img->gameObject());
            img->fillAmount = 0;
        }
    }
}

void UIManager::TurnOffAllPowers() {
    for (int i : {kShield, kSword}) {
        TurnOffPowers(i);
        if (GameObject* b = PowerObjects[i].ObjectRef.Get()) {
            scene().tweens().Kill(*b);
            b->transform().localScale = PowerObjects[i].startPos;
            b->SetActive(false);
        }
        PowerObjectMovementIndex[i] = 0;
    }
    CurrentPowerStartIndex = 3;
}

void UIManager::StartShield() {
    if (save::totalShielAmount.Get() <= 0 || CurrentPowerStartIndex != kShield || Globals.isShieldPower ||
        !PowerOffered(kShield))
        return;
    // The match checks the rest and takes one from the stock only when the shield starts.
    GameManager* g = GameManager::instance;
    if (!g || !g->StartShieldPower(0)) return;
    refreshPowerCount();
    TurnOffPowers(kShield);
    if (ui::Image* img = SliderDillerTimerShield.Get()) img->fillAmount = 0;
}

void UIManager::StartSword() {
    if (save::totalSwordAmount.Get() <= 0 || CurrentPowerStartIndex != kSword || Globals.isSwordPower ||
        !PowerOffered(kSword))
        return;
    GameManager* g = GameManager::instance;
    if (!g || !g->StartSwordPower(1)) return;
    refreshPowerCount();
    TurnOffPowers(kSword);
}

}  // namespace pf
