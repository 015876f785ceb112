/*
 * Adds the drawing side to a scene already built: a level gets its home, match, chain and bonus
 * views together, the tutorial a single look.
 */
#include "app/GameLooks.h"

#include "app/LevelScene.h"
#include "app/TutorialScene.h"
#include "tutorial/TutorialManager.h"
#include "view/BonusCourseView.h"
#include "view/ChainView.h"
#include "view/HomeView.h"
#include "view/MatchView.h"
#include "view/TutorialLook.h"

namespace pf {

void DressGameScene(LevelScene& level, Scene& scene, Renderer& renderer) {
    // The island must exist by now, as it is dereferenced here.
    HomeView::Install(scene, &renderer, *level.home.island);
    // The screens' HUD shows the round's result; the view draws the rest.
    MatchViewOptions viewOptions;
    viewOptions.resultText = false;
    MatchView::Install(scene, renderer, viewOptions);
    ChainView::Install(scene);
    BonusCourseView::Install(scene);
}

void DressTutorialScene(TutorialScene& tutorial, Scene& scene, Renderer& renderer) {
    // The tutorial manager must be set before this call, which reads its radius.
    TutorialLook::Install(scene, renderer, tutorial.tutorial->islandRadius);
}

}  // namespace pf
