/*
 * Runs the versus screen from its opening to the start of the match. Begin opens the screen, sets
 * both rank badges and starts two independent clocks: Search, which waits AIToGamePlayTime and
 * then starts the match through OnPlayPress, and the portrait column, whose onStopped callback
 * leads to Found and reveals the opponent. Neither waits for the other, so the column has to
 * settle before the timer runs out for the reveal to be seen.
 */
#include "ui/MatchMakingManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Tween.h"
#include "engine/ui/Text.h"
#include "pieces/OpponentAI.h"
#include "ui/MatchingScreenManager.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"
#include "ui/UIManager.h"

namespace pf {

void MatchMakingManager::Awake() {
    if (!Instance) Instance = this;
}

void MatchMakingManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MatchMakingManager::HideIntro() {
    for (const auto& g : {VSImage, player1nameobj, player2nameobj, player1FlagObj, player2Flagobj})
        if (GameObject* o = g.Get()) {
            // A pop-in still running would scale the object up again after it was zeroed, so its
            // tweens go first.
            scene().tweens().Kill(*o);
            o->transform().localScale = Vec3(0.f);
        }
}

void MatchMakingManager::UpdateRankImageAtMatchMaking() {
    UIManager* ui = UIManager::Instance;
    GameObject* holder = PlayerRankImage.Get();
    if (!ui || !holder) return;
    if (const RankBadge* b = ui->BadgeFor(ScreenManager::SavedLevel())) UIManager::ShowBadge(*holder, *b);
}

void MatchMakingManager::UpdateAiRankImage(int level) {
    UIManager* ui = UIManager::Instance;
    if (!ui) return;
    if (GameObject* holder = AIRankImage.Get())
        if (const RankBadge* b = ui->BadgeFor(level)) UIManager::ShowBadge(*holder, *b);
    ui->GamePlayAIRankUI(level);
}

void MatchMakingManager::Begin() {
    ScreenManager* screens = ScreenManager::Instance;
    ScreenStack* stack = screens ? screens->stack.Get() : nullptr;
    // A call during a search, or after the match was started, does nothing; played_ is not reset
    // in this class.
    if (!stack || searching_ || played_) return;
    HideIntro();
    stack->Open(ScreenManager::kMatchMaking);
    UpdateRankImageAtMatchMaking();
    // The opponent's rank as the match will draw it: the fixed one, or the player's level.
    const OpponentAI* ai = OpponentAI::Instance;
    // Zero counts as a forced rank; only a negative value falls back to the saved level.
    UpdateAiRankImage(ai && ai->forcedRank >= 0 ? ai->forcedRank : ScreenManager::SavedLevel());
    FindMatch();
    if (MatchingScreenManager* m = MatchingScreenManager::Instance) {
        // Without a column Found does not run, yet Search still leads into the match.
        m->onStopped = [this] { Found(); };
        m->StartMatchingMain();
    }
}

void MatchMakingManager::FindMatch() {
    HideIntro();
    searching_ = true;
    StartSequence(Search());
}

Sequence MatchMakingManager::Search() {
    if (ui::Text* t = Player2TextNew.Get()) t->gameObject().SetActive(true);
    if (ui::Text* t = Player2TextOld.Get()) t->gameObject().SetActive(false);
    // With the default values the column scrolls for 1.5 s, slows for about 1.4 s and pauses for
    // 0.5 s, so Found runs near 3.4 s, inside these 4 s.
    co_await Wait(AIToGamePlayTime);
    OnPlayPress();
}

void MatchMakingManager::Found() {
    // The search is over: the name replaces "Searching...", and the sign and names pop in.
    if (ui::Text* t = Player2TextNew.Get()) t->gameObject().SetActive(false);
    if (ui::Text* t = Player2TextOld.Get()) {
        if (MatchingScreenManager* m = MatchingScreenManager::Instance) t->text = m->chosenName();
        t->gameObject().SetActive(true);
    }
    if (ui::Text* t = Player2Text.Get())
        if (MatchingScreenManager* m = MatchingScreenManager::Instance) t->text = m->chosenName();
    // Turns a speed into a duration: 5 gives 0.2 s.
    const float time = 1.f / ScaleSpeed;
    for (const auto& g : {VSImage, player1nameobj, player2nameobj, player1FlagObj, player2Flagobj})
        if (GameObject* o = g.Get()) scene().tweens().Scale(*o, Vec3(1.f), time).SetEase(Ease::OutBack);
}

void MatchMakingManager::OnPlayPress() {
    if (played_) return;
    played_ = true;
    searching_ = false;
    ScreenManager* screens = ScreenManager::Instance;
    if (!screens) return;
    if (ScreenStack* stack = screens->stack.Get()) stack->Close(ScreenManager::kMatchMaking);
    screens->StartGame();
}

}  // namespace pf
