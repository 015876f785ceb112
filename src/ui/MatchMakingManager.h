#pragma once
// The versus screen shown while the army walks to a level's first island: the search for
// an opponent (the portrait column of MatchingScreenManager), the two names and rank
// badges, and after AIToGamePlayTime the way into the match (ScreenManager::StartGame).
//
// Timed texts: "Searching..." shows while the column scrolls; when the portrait stops, the
// opponent's name replaces it and the versus sign, the names and the flags pop in.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace pf {

class GameObject;

namespace ui {
class Text;
}

class MatchMakingManager : public Component {
  public:
    static inline MatchMakingManager* Instance = nullptr;

    Ref<ui::Text> Player1Text, Player2Text, Player2TextNew, Player2TextOld;
    Ref<GameObject> VSImage, player1obj, player2obj, player1FlagObj, player2Flagobj, player1nameobj,
        player2nameobj, PlayBtnObject, PlayerRankImage, AIRankImage;
    float ScaleSpeed = 5;
    float mintime = 2, maxtime = 5;
    float AIToGamePlayTime = 4;

    void Awake() override;
    void OnDestroy() override;

    // Opens the screen and runs the search: badges, names, the scroll.
    void Begin();
    void FindMatch();
    void OnPlayPress();
    void UpdateRankImageAtMatchMaking();
    void UpdateAiRankImage(int level);
    bool searching() const { return searching_; }

  private:
    Sequence Search();
    void Found();
    void HideIntro();

    bool searching_ = false;
    bool played_ = false;
};

}  // namespace pf
