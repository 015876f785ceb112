#include "app/TutorialScene.h"

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UiSystem.h"
#include "tutorial/TutorialManager.h"
#include "ui/TutorialView.h"

namespace pf {

TutorialScene BuildTutorialScene(Scene& scene, const GameContent& content) {
    TutorialScene t;
    t.scene = &scene;
    // A reload keeps the scene's systems: the objects go, the world and the input stay.
    if (!scene.GetSystem<PhysicsWorld>()) scene.AddSystem<PhysicsWorld>();
    t.input = scene.GetSystem<PointerInput>();
    if (!t.input) t.input = &scene.AddSystem<PointerInput>();
    ui::UiSystem::Of(scene);

    // The camera sits on a pivot at the island's centre, which the tutorial turns.
    GameObject* rig = scene.Create("TutorialCameraRig");
    GameObject* cam = scene.Create("Main Camera", &rig->transform());
    cam->transform().SetPosition(content.tutorial.cameraPosition);
    cam->transform().LookAt({0, 0, 0});
    t.camera = cam->AddComponent<Camera>();
    t.camera->fieldOfView = content.tutorial.cameraFOV;

    GameObject* manager = scene.Create("TutorialManager");
    t.tutorial = manager->AddComponent<TutorialManager>();
    static_cast<TutorialTables&>(*t.tutorial) = content.tutorial;
    t.tutorial->cam = t.camera;
    t.tutorial->camRig = rig;
    t.tutorial->Build();
    t.view = TutorialView::Build(scene);
    return t;
}

}  // namespace pf
