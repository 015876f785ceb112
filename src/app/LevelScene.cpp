/*
 * Fills one LevelScene in three steps that work on the same scene. The home step comes first,
 * because AddLevelMatch takes its physics, input, camera, island and screens from l.home.
 * AddGameManager then adds the match controller to the l.match that the middle step prepared. A
 * caller may run the steps one at a time, but has to keep this order.
 */
#include "app/LevelScene.h"

#include "bonus/BonusMapManager.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/PointerInput.h"
#include "levels/ArmyLevelManager.h"
#include "levels/CameraMovementBridge.h"
#include "match/GameManager.h"
#include "match/PowerShootBreak.h"
#include "match/RoundTrophyAnimation.h"
#include "match/Shoot3DManager.h"
#include "shop/ShopPowers.h"
#include "pieces/OpponentAI.h"
#include "pieces/PieceLayers.h"
#include "shop/ShopPowers.h"
#include "tutorial/HomeMergeTutorial.h"
#include "ui/BonusView.h"
#include "ui/ScreenManager.h"

namespace pf {

LevelScene BuildLevelScene(Scene& scene, const GameContent& content, std::optional<PhysicsSolver> solver) {
    LevelScene l;
    // The solver choice is passed only here, because the match takes its physics from l.home
    // instead of making its own.
    l.home = BuildHomeScene(scene, content, solver);
    AddLevelMatch(l, scene, content);
    AddGameManager(l, scene, content);
    return l;
}

// The home's input and camera must exist, as both are dereferenced unchecked. Its screens may be
// missing: then the bonus manager gets no reload callback and nothing waits for the match.
void AddLevelMatch(LevelScene& l, Scene& scene, const GameContent& content) {
    MatchScene& m = l.match;
    m.scene = &scene;
    m.physics = l.home.physics;
    m.input = l.home.input;
    m.camera = l.home.camera;
    // A finger reaches a piece behind or on a barrier: barriers are not picked.
    m.input->pickLayerMask &= ~LayerMask::Bit(BarrierLayer());

    GameObject* ai = scene.Create("OpponentAI");
    m.ai = ai->AddComponent<OpponentAI>();
    content.opponent.ApplyTo(*m.ai);
    m.ai->targetTrans = scene.Create("AiTargetMarker");

    m.army = scene.Create("ArmyLevelManager")->AddComponent<ArmyLevelManager>();
    m.army->LevelParent = scene.Create("LevelParent");
    m.army->MapStartObject = l.home.island;

    GameObject* dolly = scene.Create("CameraMovementBridge");
    auto* bridge = dolly->AddComponent<CameraMovementBridge>();
    bridge->CameraParent = &m.camera->gameObject();
    l.bridgeCamera = bridge;

    scene.Create("RoundTrophyAnimation")->AddComponent<RoundTrophyAnimation>();
    scene.Create("Shoot3DManager")->AddComponent<Shoot3DManager>();
    content.powers.ApplyTo(*scene.Create("PowerShootBreak")->AddComponent<PowerShootBreak>());
    content.powers.ApplyTo(*scene.Create("ShopPowers")->AddComponent<ShopPowers>());
    scene.Create("HomeMergeTutorial")->AddComponent<HomeMergeTutorial>();
    // Before the match controller: its first frame may hand the scene to a bonus course.
    l.bonus = scene.Create("BonusMapManager")->AddComponent<BonusMapManager>();
    content.bonus.ApplyTo(*l.bonus);
    BonusView::Build(scene);
    // The callback keeps the screen manager's pointer and looks up loadGameScene only when it is
    // called, so a loader assigned after this step is still found.
    if (ScreenManager* sm = l.home.screens)
        l.bonus->reloadScene = [sm] {
            if (sm->loadGameScene) sm->loadGameScene();
        };
    // The home screen waits for the match controller's choice of entry.
    if (l.home.screens) l.home.screens->waitForMatch = true;
}

void AddGameManager(LevelScene& l, Scene& scene, const GameContent& content) {
    MatchScene& m = l.match;
    // Last, so its first frame comes after the home board's.
    GameObject* gm = scene.Create("GameManager");
    // This step alone sets l.match.gm. A caller that draws frames between the steps has to allow
    // for its absence, as LevelShots::AfterFrame does.
    m.gm = gm->AddComponent<GameManager>();
    content.match.ApplyTo(*m.gm);
    m.gm->CloneParent = scene.Create("CloneParent");
    m.gm->LevelsGameScreenleveltransform = scene.Create("LevelsGameScreen");
}

}  // namespace pf
