#include "app/HomeScene.h"

#include "economy/DataHandler.h"
#include "economy/ScoreManager.h"
#include "economy/pointsManager.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UiSystem.h"
#include "home/GridManager.h"
#include "home/HomePrefabs.h"
#include "levels/IslandLook.h"
#include "match/Globals.h"
#include "pieces/PiecePrefabs.h"
#include "shop/ShopManager.h"
#include "shop/ShopNew.h"
#include "shop/ShopTutorials.h"
#include "ui/ScreensBuilder.h"

namespace pf {

namespace {
// Behind the king and high: the whole board fits the portrait view with room for the
// read-outs above it and the buttons below.
constexpr Vec3 kCameraAt{0, 7.2f, -9.6f};
constexpr Vec3 kCameraLooksAt{0, 0, -1.5f};
}  // namespace

HomeScene BuildHomeScene(Scene& scene, const GameContent& content, std::optional<PhysicsSolver> solver) {
    HomeScene h;
    h.scene = &scene;
    // A reload of the scene keeps its systems: the objects go, the world and the input stay.
    h.physics = scene.GetSystem<PhysicsWorld>();
    if (!h.physics)
        h.physics = solver ? &scene.AddSystem<PhysicsWorld>(*solver) : &scene.AddSystem<PhysicsWorld>();
    h.input = scene.GetSystem<PointerInput>();
    if (!h.input) h.input = &scene.AddSystem<PointerInput>();
    ui::UiSystem::Of(scene);
    RegisterPiecePrefabs(scene.prefabs());
    RegisterHomePrefabs(scene.prefabs());

    GameObject* cam = scene.Create("Main Camera");
    cam->transform().SetPosition(kCameraAt);
    cam->transform().LookAt(kCameraLooksAt);
    h.camera = cam->AddComponent<Camera>();
    h.camera->fieldOfView = 50;

    h.island = scene.Create("HomeIsland");
    auto* look = h.island->AddComponent<IslandLook>();
    look->radius = content.home.islandRadius;

    GameObject* economy = scene.Create("Economy");
    h.data = economy->AddComponent<DataHandler>();
    h.score = economy->AddComponent<ScoreManager>();
    h.score->UseTally(Globals);
    content.economy.ApplyTo(*h.score);
    h.points = economy->AddComponent<pointsManager>();
    content.economy.ApplyTo(*h.points);

    GameObject* board = scene.Create("GridManager");
    h.grid = board->AddComponent<GridManager>();
    h.grid->GridParent = scene.Create("Board");
    content.home.ApplyTo(*h.grid, *h.data);

    // The shop's rules; the screens link its widgets.
    GameObject* shop = scene.Create("Shop");
    h.shop = shop->AddComponent<ShopNew>();
    content.shop.ApplyTo(*h.shop);
    content.shop.ApplyTo(*shop->AddComponent<ShopManager>());
    shop->AddComponent<ShopTutorials>();

    Screens screens = BuildScreens(scene, content.screens, h.grid, h.score, h.points);
    h.ui = screens.ui;
    h.screens = screens.screens;
    h.hud = screens.hud;
    return h;
}

}  // namespace pf
