#include "app/GameLooks.h"

#include "app/LevelScene.h"
#include "view/ChainView.h"
#include "view/HomeView.h"
#include "view/MatchView.h"

namespace pf {

void DressGameScene(LevelScene& level, Scene& scene, Renderer& renderer) {
    HomeView::Install(scene, &renderer, *level.home.island);
    // The screens' HUD shows the round's result; the view draws the rest.
    MatchViewOptions viewOptions;
    viewOptions.resultText = false;
    MatchView::Install(scene, renderer, viewOptions);
    ChainView::Install(scene);
}

}  // namespace pf
