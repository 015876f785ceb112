/*
 * Loads the authored tables into one GameContent value and builds a match scene from such a value.
 * Load reads table after table, then settles what spans several of them: the reward models, the
 * HUD's unlock levels and the formation check. BuildMatchScene adds the systems and piece prefabs,
 * then creates the objects and applies their content. The MatchScene it returns holds bare
 * pointers into the scene and frees nothing.
 */
#include "app/GameScene.h"

#include "economy/AuthoredDefaultsContent.h"
#include "engine/content/ContentDir.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "levels/ArenaContent.h"
#include "levels/ArmyLevelManager.h"
#include "levels/LevelContent.h"
#include "match/GameManager.h"
#include "match/PowerShootBreak.h"
#include "match/Shoot3DManager.h"
#include "pieces/OpponentAI.h"
#include "pieces/PiecePrefabs.h"
#include "tutorial/TutorialContent.h"
#include "ui/CameraHooks.h"

namespace pf {

GameContent GameContent::Load(ContentDir& dir) {
    // These four calls hand nothing back, so what they load is not part of the GameContent
    // returned below.
    LoadAuthoredDefaults(dir);
    LoadPieceTables(dir);
    LoadArenaTables(dir);
    LoadLevelTables(dir);
    GameContent c;
    c.match = MatchContent::Load(dir);
    c.opponent = OpponentContent::Load(dir);
    c.camera = CameraContent::Load(dir);
    c.economy = EconomyContent::Load(dir);
    c.home = HomeTables::Load(dir);
    c.powers = PowerContent::Load(dir);
    c.screens = ScreensContent::Load(dir);
    c.bonus = BonusContent::Load(dir);
    c.tutorial = LoadTutorialTables(dir);
    c.ads = AdsSettings::Load(dir);
    c.shop = ShopCatalogue::Load(dir);
    // Takes the shop catalogue as input, so it has to follow both the screens' and the shop's
    // load.
    c.screens.PlaceRewardModels(dir, c.shop);
    // The powers' unlock levels are authored once, with the powers; the HUD takes them.
    c.screens.hud.SwordActivatedLevel = c.powers.shop.SwordActivatedLevel;
    c.screens.hud.shieldsActivatedLevel = c.powers.shop.shieldsActivatedLevel;
    // A copy, so adding the king's place leaves the home grid as loaded; with 15 cells, for
    // example, the check gets 16 positions.
    std::vector<Vec3> formation = c.home.grid.AvailableGrids;
    formation.push_back(c.home.kingPosition);
    CheckFormationFits(dir, formation);
    return c;
}

MatchScene BuildMatchScene(Scene& scene, const GameContent& content, std::optional<PhysicsSolver> solver) {
    MatchScene m;
    m.scene = &scene;
    // The test asks only whether a solver was given, not what its value is.
    m.physics = solver ? &scene.AddSystem<PhysicsWorld>(*solver) : &scene.AddSystem<PhysicsWorld>();
    m.input = &scene.AddSystem<PointerInput>();
    RegisterPiecePrefabs(scene.prefabs());

    GameObject* cam = scene.Create("Main Camera");
    m.camera = cam->AddComponent<Camera>();
    // Takes the camera by reference, so the component must exist first.
    CameraHooks::Install(scene, *m.camera, content.camera);

    GameObject* ai = scene.Create("OpponentAI");
    m.ai = ai->AddComponent<OpponentAI>();
    content.opponent.ApplyTo(*m.ai);
    m.ai->targetTrans = scene.Create("AiTargetMarker");

    GameObject* gm = scene.Create("GameManager");
    m.gm = gm->AddComponent<GameManager>();
    content.match.ApplyTo(*m.gm);
    m.gm->CloneParent = scene.Create("CloneParent");
    m.gm->LevelsGameScreenleveltransform = scene.Create("LevelsGameScreen");
    content.powers.ApplyTo(*scene.Create("PowerShootBreak")->AddComponent<PowerShootBreak>());
    m.army = scene.Create("ArmyLevelManager")->AddComponent<ArmyLevelManager>();
    scene.Create("Shoot3DManager")->AddComponent<Shoot3DManager>();
    m.army->LevelParent = scene.Create("LevelParent");
    return m;
}

}  // namespace pf
