// ScreenManager: the reward fill-bar popup after a won level. Each won level that reaches
// it adds the current model's share to the saved fill; at 100 the model can be collected.
// Two extra fills of 20 may be asked for with a video in one popup.

#include <algorithm>
#include <cmath>

#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/AdsService.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"

namespace pf {

namespace {
void SetActive(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.Get()) o->SetActive(on);
}
bool Video() {
    return AdsService::Get().IsRewardedVideoAvailable();
}
}  // namespace

void ScreenManager::OnReward2PopUp() {
    if (!RewardPopupDue()) {
        // A saved index outside the list (tampered, or the list shrank) has no model to show.
        CollectorOkBtnReward2();
        return;
    }
    rewardCount = 0;
    const int index = save::CurrentRewardIndex.Get();
    // The key is saved now and read back in ResponceCollectRewardModel, so the model marked as
    // collected is the one this popup showed. The index needs no test here, because RewardPopupDue
    // has already checked it against the list.
    save::CurrentRewardKey.Set(fillerRewards[size_t(index)].ItemSaveString);
    SetActive(RewardFillObject, true);
    if (ui::Image* img = RewardFillerImage.Get()) img->gameObject().SetActive(true);
    for (const auto& g :
         {ExtraFillBtn, ExtraFillNoThanksBtn, Collectbtn, CollectbtnDirect, okBtn, CollectNothanksbtnobject})
        SetActive(g, false);
    for (size_t i = 0; i < Reward2Object.size(); ++i) SetActive(Reward2Object[i], int(i) == index);
    if (ScreenStack* s = stack.Get()) s->Open(kReward2);
    StartSequence(Reward2Sequence());
}

void ScreenManager::OffReward2PopUp() {
    if (ScreenStack* s = stack.Get()) s->Close(kReward2);
}

// Moves the bar and its percentage from one value to the other. The display stops at 100 even when
// the target is higher: from 95 to 115 it runs from 95 to 100. With no fill time or no distance to
// cover, it goes straight to the end value.
Sequence ScreenManager::FillBar(int from, int to, bool wait) {
    const int shownTo = std::min(to, 100);
    fill_ = from;
    auto show = [this](float v) {
        fill_ = int(std::lround(v));
        if (ui::Image* img = RewardFillerImage.Get()) img->fillAmount = v / 100.f;
        if (ui::Text* t = FillerText.Get()) t->text = std::to_string(int(std::lround(v))) + "%";
    };
    show(float(from));
    if (SliderfillTime > 0 && shownTo > from) {
        scene()
            .tweens()
            .Value(float(from), float(shownTo), SliderfillTime, show, &gameObject())
            .SetEase(Ease::OutQuad);
        if (wait) co_await Wait(SliderfillTime);
    }
    // Sets the exact end value, whatever the tween's last step was.
    show(float(shownTo));
}

Sequence ScreenManager::Reward2Sequence() {
    const int index = save::CurrentRewardIndex.Get();
    const int fill = save::RewardCurrentFill.Get();
    if (fill < 100) {
        co_await Wait(BeforeFillDelay);
        const int target = fill + fillerRewards[size_t(index)].levelFillAmount;
        co_await FillBar(fill, target, true);
        // Saved with a cap of 100, while the test below uses the uncapped target. A fill of 70
        // with a share of 25 saves 95 and offers more; 80 with 25 makes 105, saves 100 and goes on
        // to the collect button.
        save::RewardCurrentFill.Set(std::min(target, 100));
        co_await Wait(AfterFillDelay);
        if (target < 100) {
            // With a video ready, the extra fill is offered first and its refusal appears after a
            // delay. Otherwise the ok button is the only way on.
            if (Video()) {
                SetActive(Collectbtn, false);
                SetActive(okBtn, false);
                co_await PopIn(ExtraFillBtn);
                co_await Wait(waitforExtraFillNoThanksBtn);
                SetActive(ExtraFillNoThanksBtn, true);
            } else {
                for (const auto& g : {ExtraFillBtn, ExtraFillNoThanksBtn, Collectbtn, CollectbtnDirect})
                    SetActive(g, false);
                co_await PopIn(okBtn);
            }
            co_return;
        }
    } else {
        // The bar was filled earlier but the model was not collected, so nothing is added and the
        // collect button is offered again.
        co_await FillBar(100, 100, false);
    }
    SetActive(RewardFillObject, false);
    co_await CollectReady(Video());
}

// The caller asks for video availability once and passes it in, so the button shown and the later
// refusal button agree even if availability changes during the waits. The direct button needs no
// refusal.
Sequence ScreenManager::CollectReady(bool video) {
    SetActive(okBtn, false);
    SetActive(ExtraFillBtn, false);
    SetActive(ExtraFillNoThanksBtn, false);
    co_await PopIn(video ? Collectbtn : CollectbtnDirect);
    co_await Wait(ConfettiDelay);
    SpinAndZoom();
    if (video) {
        co_await Wait(WaitForLosseRewardBtn);
        SetActive(CollectNothanksbtnobject, true);
    }
}

// Takes the Ref by value, so the coroutine holds its own copy across the wait. The button is
// looked up again afterwards, because it may have been destroyed meanwhile.
Sequence ScreenManager::PopIn(Ref<GameObject> button) {
    GameObject* b = button.Get();
    if (!b) co_return;
    b->SetActive(true);
    b->transform().localScale = Vec3(0.f);
    scene().tweens().Scale(*b, Vec3(1.f), ButtonOnAnimationtime).SetEase(Ease::OutBack);
    co_await Wait(ButtonOnAnimationtime);
    if (GameObject* again = button.Get()) again->transform().localScale = Vec3(1.f);
}

void ScreenManager::SpinAndZoom() {
    const int index = save::CurrentRewardIndex.Get();
    // Checked against Reward2Object, since RewardPopupDue only checks fillerRewards and the two
    // lists may differ in length.
    if (index < 0 || size_t(index) >= Reward2Object.size()) return;
    GameObject* model = Reward2Object[size_t(index)].Get();
    if (!model || RewardRotationTime <= 0 || RewardRotationLoopCount <= 0) return;
    // The showcase turns about its upright axis: seen flat, its width follows the angle.
    Ref<GameObject> m = model;
    scene()
        .tweens()
        .Value(
            0.f, 6.2831853f, RewardRotationTime,
            [m](float a) {
                // The cosine takes the width from 1 through 0 at a quarter turn to -1, a mirror
                // image, at the half turn, and back to 1, so each loop ends where it began.
                if (GameObject* g = m.Get()) g->transform().localScale.x = std::cos(a);
            },
            model)
        .SetLoops(RewardRotationLoopCount)
        .SetEase(Ease::InOutSine);
}

void ScreenManager::ExtraFillReward() {
    if (reloading_ || rewardCount > 1) return;
    AdsService::Get().ShowRewardedVideo(rewardCount == 0 ? "20First_Time" : "20Second_Time",
                                        [this] { ResponceExtraFillReward(); });
}

void ScreenManager::ResponceExtraFillReward() {
    // Checked again in the callback, because the count rises here and not at the request. A video
    // without a callback therefore uses up neither of the two fills.
    if (rewardCount > 1) return;
    rewardCount += 1;
    StartSequence(ExtraFillSequence());
}

Sequence ScreenManager::ExtraFillSequence() {
    const int fill = save::RewardCurrentFill.Get();
    // From 50, two fills give 70 and then 90, and the second ends at the ok button because
    // rewardCount is 2. From 85, one fill makes 105, which is saved as 100 and leads to the
    // collect button.
    const int target = fill + kExtraFill;
    SetActive(ExtraFillBtn, false);
    SetActive(ExtraFillNoThanksBtn, false);
    co_await FillBar(fill, target, true);
    save::RewardCurrentFill.Set(std::min(target, 100));
    if (target >= 100) {
        SetActive(RewardFillObject, false);
        co_await CollectReady(Video());
        co_return;
    }
    if (!Video() || rewardCount > 1) {
        for (const auto& g : {ExtraFillBtn, ExtraFillNoThanksBtn, Collectbtn, CollectbtnDirect})
            SetActive(g, false);
        co_await PopIn(okBtn);
    } else {
        SetActive(Collectbtn, false);
        SetActive(okBtn, false);
        co_await PopIn(ExtraFillBtn);
        co_await Wait(waitforExtraFillNoThanksBtn);
        SetActive(ExtraFillNoThanksBtn, true);
    }
}

void ScreenManager::OnPressedCollectReward() {
    if (collectModelDone_ || reloading_) return;
    AdsService::Get().ShowRewardedVideo("Collect_Reward", [this] { ResponceCollectRewardModel(); });
}

void ScreenManager::ResponceCollectRewardModel() {
    if (collectModelDone_) return;
    collectModelDone_ = true;
    const int index = save::CurrentRewardIndex.Get();
    if (index >= 0 && size_t(index) < fillerRewards.size()) {
        // Stays in scope for all six writes below.
        PlayerPrefs::Batch together;
        // The fill must return to 0 together with the step to the next index, or the next model
        // would start with a full bar.
        save::RewardCurrentFill.Set(0);
        save::SetRewardCollected(save::CurrentRewardKey.Get(), 1);
        // The reward's model, owned in the shop under its key, is the one chosen now.
        const RewardShopItemClass& model = fillerRewards[size_t(index)];
        save::ShopItemPackSeletedModelPack.Set(model.modelPage);
        save::ShopItemNumberSeletedModel.Set(model.modelNumber);
        save::selectedModelIndex.Set(model.itemIndex);
        save::CurrentRewardIndex.Set(index + 1);
    }
    CollectorOkBtnReward2();
}

void ScreenManager::ResponceCollectRewardModelWithIntrestitial() {
    // Tested here as well, because ResponceCollectRewardModel does not report whether it acted,
    // and a repeated press must not ask for another interstitial.
    if (collectModelDone_) return;
    ResponceCollectRewardModel();
    Interstitial("Reward_Collect");
}

// The common way out of the popup, also taken when no model is due. It acts once and leaves the
// popup open, since the reload replaces the whole scene.
void ScreenManager::CollectorOkBtnReward2() {
    if (okPressed_) return;
    okPressed_ = true;
    Interstitial("Regular_Loose");
    Restart();
}

}  // namespace pf
