// UIManager: the round markers and level texts at a level's start and end, the level-end
// details (coins shown, which buttons), and the two timed sequences that bring in the
// level-end buttons.

#include <algorithm>
#include <cmath>

#include "economy/SaveKeys.h"
#include "economy/ScoreManager.h"
#include "economy/pointsManager.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "levels/LevelRounds.h"
#include "levels/LevelTables.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "services/AdsService.h"
#include "shop/ShopTutorials.h"
#include "ui/ScreenManager.h"
#include "ui/UIManager.h"

namespace pf {

namespace {

// Skips a reference whose object is gone, which lets the code below switch whole groups without
// checking each widget.
void SetActive(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.Get()) o->SetActive(on);
}

int RoundsOf(int level) {
    return LevelRounds::Target(LevelTables::Get().RoundDetailsG4, level);
}

}  // namespace

// Counts by each object's own active flag, so fills on a screen that is itself hidden still count.
int UIManager::LitCount(const std::vector<Ref<GameObject>>& fills) {
    int n = 0;
    for (const auto& f : fills)
        if (f && f->activeSelf()) ++n;
    return n;
}

int UIManager::ShownCount(const std::vector<Ref<GameObject>>& frames) {
    return LitCount(frames);
}

void UIManager::ShowFrames(std::vector<Ref<GameObject>>& frames, int count) {
    // The shown frames stand centred on the strip, a marker's width apart.
    const int n = int(frames.size());
    // The marker width is measured from the first two frames where they stand now. Since they are
    // put back exactly one width apart, repeated calls measure the same value. With fewer than two
    // frames, or no rect on either, it stays 0 and nothing is moved.
    float cell = 0;
    if (n > 1 && frames[0] && frames[1])
        if (auto* a = frames[0]->GetComponent<ui::RectTransform>())
            if (auto* b = frames[1]->GetComponent<ui::RectTransform>())
                cell = std::abs(b->anchoredPosition.x - a->anchoredPosition.x);
    // Centring uses the clamped count. At a width of 100, three shown frames stand at -100, 0 and
    // 100, and four at -150, -50, 50 and 150.
    const int shown = std::clamp(count, 0, n);
    for (int i = 0; i < n; ++i) {
        SetActive(frames[size_t(i)], i < count);
        if (cell > 0 && frames[size_t(i)])
            if (auto* rt = frames[size_t(i)]->GetComponent<ui::RectTransform>())
                rt->anchoredPosition.x = cell * (float(i) - float(shown - 1) * 0.5f);
    }
}

// Only switches fills on, never off, so a caller that needs fewer lit must clear the strip first.
// A count beyond the strip lights all of it.
void UIManager::ShowFills(std::vector<Ref<GameObject>>& fills, int count) {
    for (size_t i = 0; i < fills.size(); ++i)
        if (int(i) < count) SetActive(fills[i], true);
}

void UIManager::SetLevelTexts(int level) {
    const std::string text = "Level " + std::to_string(level);
    for (ui::Text* t : {LevelTextG4.Get(), LevelTextGOG4.Get(), LevelTextGPG4.Get()})
        if (t) t->text = text;
    if (ui::Text* t = CurrentRanktxt.Get()) t->text = std::to_string(level);
    if (ui::Text* t = NextRanktxt.Get()) t->text = std::to_string(level + 1);
}

// Sets up all three strips for the saved level: frames by its number of rounds, fills by the
// rounds won so far. Every fill is cleared first because ShowFills only adds.
void UIManager::SetLevelDetailsOnStartNew() {
    const int level = ScreenManager::SavedLevel();
    const int rounds = RoundsOf(level);
    int won = Globals.LevelContinuouslyWin;
    SetActive(UILevelAllGroup, false);
    for (const auto& g : {UILevelG4, UIGamePlayLevelG4, UIGameOverLevelG4}) SetActive(g, true);
    ShowFrames(LevelIndexobj, rounds);
    ShowFrames(LevelIndexobjGPG4, rounds);
    ShowFrames(LevelIndexobjGOG4, rounds);
    if (ScoreManager* s = scoremanager.Get()) s->CapLevel();
    for (auto* strip : {&LevelIndexImg, &LevelIndexImgGPG4, &LevelIndexImgGOG4})
        for (auto& f : *strip) SetActive(f, false);
    if (won > 0) {
        // With 2 wins in a level of 3 rounds, the home and level-end strips light 2 markers and
        // the gameplay strip 3, counting the round about to be played. If the wins already fill
        // the level-end strip, both of these fills are skipped.
        won = std::clamp(won, 0, rounds);
        ShowFills(LevelIndexImg, won);
        if (won < int(LevelIndexImgGOG4.size())) {
            ShowFills(LevelIndexImgGOG4, won);
            ShowFills(LevelIndexImgGPG4, won + 1);
        }
        if (pointsManager* p = points.Get()) p->setUpStartscreenLevelUpBasedOnLevel5(won, rounds, level);
    }
    // The round being played.
    ShowFills(LevelIndexImgGOG4, 1);
    // After a win this usually changes nothing, as the first marker is already lit. With no wins
    // it lights marker one here and on the level-end strip, while the home strip stays dark.
    ShowFills(LevelIndexImgGPG4, 1);
    SetLevelTexts(level);
    // If the match is already over when this runs, the level-end details replace what was just
    // set.
    if (const GameManager* gm = GameManager::instance; gm && gm->CurrentGamestatus == GameStatus::Over)
        SetLevelDetailsAtEndInGroup();
}

void UIManager::HideLossButtons() {
    for (const auto& g :
         {SkipLevel, ReviveLevel, MoveBackLevel, TryAgain, continueNoSkipbtn, continueNoRevivebtn})
        SetActive(g, false);
}

// Called before every StartSequence here, so that two sequences never switch the same buttons
// against each other. The handle is reset so it no longer refers to the stopped one.
void UIManager::StopLevelEndSequence() {
    StopSequence(levelEndSequence_);
    levelEndSequence_ = {};
}

// Tells three results apart. Not complete with no wins is a loss and starts the try-again
// sequence. Not complete with wins is a round won: the strips move on and the loss and continue
// buttons are hidden. Complete redraws the level-end strip for the finished level and starts the
// continue sequence, unless a reward has to be collected first.
void UIManager::SetLevelDetailsAtEndInGroup() {
    SetActive(NewImg, false);
    SetActive(GameOverNew, false);
    SetActive(GameOverOld, true);
    SetActive(BG1, true);
    ScoreManager* score = scoremanager.Get();
    if (score) score->CapLevel();
    const int level = ScreenManager::SavedLevel();
    const int rounds = RoundsOf(level);
    int won = Globals.LevelContinuouslyWin;
    const bool complete = Globals.isContinuousLevelUp;
    auto hideAllFills = [&] {
        for (auto* strip : {&LevelIndexImg, &LevelIndexImgGPG4, &LevelIndexImgGOG4})
            for (auto& f : *strip) SetActive(f, false);
    };
    // A completed level has its round wins zeroed too; only a level that was not
    // completed is a loss.
    if (!complete && won <= 0) {
        hideAllFills();
        StopLevelEndSequence();
        levelEndSequence_ = StartSequence(TryAgainOnMethod());
        if (score) {
            score->AddDiamondToTotalDiamond();
            score->GameOverCoinValueSetUpDirect();
        }
        SetActive(DoubleCoin, false);
        SetActive(continueButtonG4, false);
        SetActive(NextButtonG4, false);
    } else {
        won = std::clamp(won, 0, rounds);
        hideAllFills();
        ShowFills(LevelIndexImg, won);
        // One more than the wins, to include the next round: after 1 win of 3 the home strip
        // lights 1 and the other two strips 2.
        if (won < int(LevelIndexImgGPG4.size())) ShowFills(LevelIndexImgGPG4, won + 1);
        if (won < int(LevelIndexImgGOG4.size())) ShowFills(LevelIndexImgGOG4, won + 1);
        SetActive(NextMatch67, false);
        HideLossButtons();
        for (const auto& g : {continueButtonG4, continueNoDoublebtn, DoubleCoin}) SetActive(g, false);
    }
    SetLevelTexts(level);
    if (complete) {
        // The saved level is already the next one: the screen shows the level just finished.
        SetLevelTexts(level - 1);
        if (ui::Text* t = NextRanktxt.Get()) t->text = std::to_string(level);
        SetActive(unnecessaryInGO67, true);
        for (auto& f : LevelIndexImgGOG4) SetActive(f, false);
        // The count comes from the finished level, whose number of rounds may differ from the next
        // one's: with 5 saved, level 4's rounds are lit.
        ShowFills(LevelIndexImgGOG4, RoundsOf(level - 1));
        // The next level starts counting from zero. The local copy was taken above, so the strips
        // already drawn are not affected.
        Globals.LevelContinuouslyWin = 0;
        SetActive(NextMatch67, false);
        StopLevelEndSequence();
        // The entry is looked up by the saved level, which is already the next one; a level past
        // the end of the list has no reward. With a reward the continue buttons are held back
        // until OnClickCollectReward starts their sequence.
        const bool reward =
            level >= 0 && size_t(level) < RankUpReward.size() && RankUpReward[size_t(level)].isGiveReward;
        if (!reward) levelEndSequence_ = StartSequence(ContinueBtnOnMethod());
        ClaimedRewardSetUp();
        HideLossButtons();
        SetActive(NextButtonG4, false);
        if (score) {
            score->AddDiamondToTotalDiamond();
            score->CoinValueSetUpDirect();
        }
        StartShopLesson();
        Invoke("SaveDiamonds", 1, [this] { SaveDiamonds(); });
    } else {
        SetActive(unnecessaryInGO67, false);
        SetActive(DoubleCoin, false);
        SetActive(continueButtonG4, false);
    }
    SetActive(NextMatch67, false);
}

void UIManager::StartShopLesson() {
    // The first completed level hands out the starting points and sends the player to the
    // shop's first upgrade; the key and the points move together.
    if (save::ShopTutActivated.Get() != 0) return;
    {
        // Both writes happen while this batch is alive, and the block closes it before the
        // tutorial is told to update.
        PlayerPrefs::Batch together;
        if (pointsManager* p = points.Get()) p->GiveTheStartingPoints();
        save::ShopTutActivated.Set(1);
    }
    if (ShopTutorials* t = ShopTutorials::Instance) t->UpdateTutorial();
}

// Uses the saved level, so after a completed level both holders show the badge of the level just
// reached.
void UIManager::ClaimedRewardSetUp() {
    const RankBadge* b = BadgeFor(ScreenManager::SavedLevel());
    if (!b) return;
    for (const auto& r : {rewardImage, rewardImage1})
        if (GameObject* g = r.Get()) ShowBadge(*g, *b);
}

void UIManager::OnClickCollectReward() {
    StopLevelEndSequence();
    levelEndSequence_ = StartSequence(ContinueBtnOnMethod());
}

void UIManager::SaveDiamonds() {
    if (ScoreManager* s = scoremanager.Get()) s->SaveAutomaticData();
}

// With a rewarded video ready and a saved level of 3 or more, the double-coin offer shows alone
// first and the plain continue button follows after ContinueDelay. Otherwise continueNoDoublebtn
// appears at once.
Sequence UIManager::ContinueBtnOnMethod() {
    if (AdsService::Get().IsRewardedVideoAvailable() && ScreenManager::SavedLevel() > 2) {
        SetActive(DoubleCoin, true);
        for (const auto& g :
             {SkipLevel, TryAgain, continueNoSkipbtn, ReviveLevel, continueButtonG4, continueNoDoublebtn})
            SetActive(g, false);
        // Stopping the sequence during this wait keeps the late button from appearing.
        co_await Wait(ContinueDelay);
        SetActive(continueButtonG4, true);
    } else {
        SetActive(DoubleCoin, false);
        HideLossButtons();
        SetActive(continueButtonG4, false);
        SetActive(continueNoDoublebtn, true);
    }
}

Sequence UIManager::TryAgainOnMethod() {
    const int variant = save::PopupType.Get();
    // Variants 0 and 2 offer a revive, every other value offers a skip. Either offer also needs a
    // rewarded video and a saved level of at least 2.
    const bool skipOffer = variant != 0 && variant != 2;
    // A round's second chance is offered once: after it, the loss has no revive offer.
    const GameManager* gm = GameManager::instance;
    const bool revive = gm && gm->CanRevive();
    if (AdsService::Get().IsRewardedVideoAvailable() && ScreenManager::SavedLevel() > 1 &&
        (skipOffer || revive)) {
        if (skipOffer) {
            SetActive(SkipLevel, true);
            SetActive(continueNoSkipbtn, false);
        } else {
            SetActive(ReviveLevel, true);
            // This branch is reached only when revive is true, so gm is not null here. Variant 2
            // gets the revive without the move-back offer, and so does a saved level of 2.
            SetActive(MoveBackLevel, variant == 0 && ScreenManager::SavedLevel() > 2 && gm->CanMoveBack());
            SetActive(continueNoRevivebtn, false);
        }
        for (const auto& g : {continueButtonG4, DoubleCoin, TryAgain, continueNoDoublebtn})
            SetActive(g, false);
        co_await Wait(TryAgainDelay);
        // The free retry comes in only after TryAgainDelay, leaving the offer on its own until
        // then.
        SetActive(TryAgain, true);
    } else {
        SetActive(SkipLevel, false);
        SetActive(ReviveLevel, false);
        SetActive(MoveBackLevel, false);
        for (const auto& g :
             {continueButtonG4, DoubleCoin, continueNoDoublebtn, continueNoRevivebtn, TryAgain})
            SetActive(g, false);
        SetActive(continueNoSkipbtn, true);
    }
}

// The sequence is stopped before the buttons are hidden; one still waiting would bring TryAgain
// back afterwards.
void UIManager::TryAgainResponce() {
    StopLevelEndSequence();
    for (const auto& g :
         {SkipLevel, ReviveLevel, continueButtonG4, DoubleCoin, TryAgain, continueNoDoublebtn})
        SetActive(g, false);
    SetActive(continueNoSkipbtn, true);
}

// Ends with the same buttons as the branch of ContinueBtnOnMethod that has no video. Stopping
// first matters here too, or a pending wait would show continueButtonG4 beside
// continueNoDoublebtn.
void UIManager::ContinueDoubleCoinResponce() {
    StopLevelEndSequence();
    SetActive(DoubleCoin, false);
    HideLossButtons();
    SetActive(continueButtonG4, false);
    SetActive(continueNoDoublebtn, true);
}

}  // namespace pf
