/*
 * Sets up the gameplay camera rig and passes match events on to it and to the haptics, so callers
 * need no pointer to either. Install creates the objects, applies one CameraContent to the
 * movement, orbit and haptics components and links them together. ApplyCameraRow prepares an
 * island: it finds or installs the rig, hands it the row and the island radius, then moves it to
 * the centre. The other calls look the singleton up when they are made, so nothing is stored here.
 */
#include "ui/CameraHooks.h"

#include <algorithm>

#include "economy/SaveKeys.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "levels/ArenaTables.h"
#include "match/MatchTables.h"
#include "pieces/PlayerController.h"
#include "ui/CameraMovement.h"
#include "ui/CameraShake.h"
#include "ui/HapticManager.h"
#include "ui/OrbitCamera.h"

namespace pf {

CameraMovement* CameraHooks::Install(Scene& scene, Camera& camera, const CameraContent& content) {
    // With a rig already present, both the camera and the content passed in are ignored.
    if (CameraMovement* existing = CameraMovement::Instance) return existing;
    GameObject* parent = scene.Create("CameraParent");
    GameObject* rig = scene.Create("CameraRig", &parent->transform());
    rig->transform().localRotation = EulerDegrees(content.restRotation);
    camera.transform().SetParent(&rig->transform(), false);

    auto* movement = rig->AddComponent<CameraMovement>();
    content.ApplyTo(*movement);
    movement->cam = &camera;
    auto* orbit = rig->AddComponent<OrbitCamera>();
    content.ApplyTo(*orbit);

    auto* shake = camera.gameObject().GetComponent<CameraShake>();
    if (!shake) shake = camera.gameObject().AddComponent<CameraShake>();
    // A haptics object that already exists keeps its own settings and its own cameraShake link;
    // only one created here is tied to this camera's shake.
    if (!HapticManager::Instance) {
        auto* haptics = scene.Create("HapticManager")->AddComponent<HapticManager>();
        content.ApplyTo(*haptics);
        haptics->cameraShake = shake;
    }
    return movement;
}

void CameraHooks::ApplyCameraRow(Scene& scene, Camera* camera, const Levelcamera& row, Vec3 islandCenter) {
    CameraMovement* movement = CameraMovement::Instance;
    if (!movement && camera) movement = Install(scene, *camera);
    if (!movement) return;
    // The saved map size always names the island being entered.
    const auto& sizes = ArenaTables::Get().islandSizes;
    // Stays 0 when the size table is empty, which makes the movement fall back on the row's
    // finalViewDistance.
    float radius = 0;
    if (!sizes.empty())
        radius = sizes[size_t(std::clamp(save::LastSelectedMapSize.Get(), 0, int(sizes.size()) - 1))].radius;
    movement->ApplyCameraRow(row, radius);
    movement->PlaceOnIsland(islandCenter);
    // This has to follow PlaceOnIsland, which creates the anchor on first use. A target set by
    // someone else is left alone.
    if (OrbitCamera* orbit = OrbitCamera::Instance; orbit && !orbit->target)
        orbit->target = movement->anchore;
}

void CameraHooks::CameraZoomInOutBasedOnRequirementAdditional(float delta) {
    if (CameraMovement* m = CameraMovement::Instance) m->CameraZoomInOutBasedOnRequirementAdditional(delta);
}

void CameraHooks::StartTrack() {
    if (CameraMovement* m = CameraMovement::Instance) m->StartTrack = true;
}

void CameraHooks::StartCameraMove() {
    if (CameraMovement* m = CameraMovement::Instance) m->StartCameraMove();
}

void CameraHooks::ToggleT1() {
    if (CameraMovement* m = CameraMovement::Instance) m->ToggleT1();
}

void CameraHooks::AnimationCamera() {
    if (CameraMovement* m = CameraMovement::Instance) m->AnimationCamera();
}

void CameraHooks::LevelWinCamera() {
    if (CameraMovement* m = CameraMovement::Instance) m->LevelWinCamera();
}

void CameraHooks::TrackShooter(PlayerController* shooter) {
    if (CameraMovement* m = CameraMovement::Instance; m && shooter) m->TrackShooter(&shooter->gameObject());
}

void CameraHooks::ForgetTracked(GameObject* piece) {
    if (CameraMovement* m = CameraMovement::Instance) m->ForgetTracked(piece);
}

void CameraHooks::LightHaptic() {
    if (HapticManager* h = HapticManager::Instance) h->LightHapticCalled();
}

void CameraHooks::MediumHaptic() {
    if (HapticManager* h = HapticManager::Instance) h->MediumHapticCalled();
}

void CameraHooks::HardShake() {
    if (HapticManager* h = HapticManager::Instance) h->HardShack();
}

}  // namespace pf
