#include "ui/OrbitCamera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/PointerInput.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "ui/CameraMovement.h"

namespace pf {

void OrbitCamera::Awake() {
    if (!Instance) Instance = this;
}

void OrbitCamera::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void OrbitCamera::Start() {
    StartPosition = transform().localPosition;
    const Vec3 e = ToEulerDegrees(transform().rotation());
    rotationXAxis = e.x;
    rotationYAxis = e.y;
    if (GameManager* gm = GameManager::instance; gm && !gm->isOrbitCameraOn) SetEnabled(false);
}

float OrbitCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, std::max(min, max));
}

void OrbitCamera::LateUpdate() {
    PointerInput* input = scene().GetSystem<PointerInput>();
    if (!input || !target) return;
    // Taken on every press so the drag starts from wherever the rig has been turned to.
    if (input->GetMouseButtonDown(0)) {
        const Vec3 e = ToEulerDegrees(transform().rotation());
        rotationXAxis = e.x;
        rotationYAxis = e.y;
    }
    GameManager* gm = GameManager::instance;
    CameraMovement* movement = CameraMovement::Instance;
    if (!gm || gm->isMouseDown || !Globals.iscameramove || !movement || !movement->StartTrack) return;
    // A press the HUD took is not a drag on the scene; presses on the island or on a
    // piece that cannot be flicked now are.
    if (!input->isPressed() || input->pressTarget() == PressTarget::Ui) return;
    // The mouse counts as one touch.
    const int touches = input->touchCount() > 0 ? input->touchCount() : 1;
    const Vec2 delta = input->screenDelta();
    if (touches != 1 || delta == Vec2(0.f) || gm->CurrentGamestatus != GameStatus::Playing) return;

    rotationYAxis += delta.x * Xspeed * 0.02f;
    rotationXAxis -= delta.y * Yspeed * 0.02f;
    rotationXAxis = ClampAngle(rotationXAxis, yMinLimit, yMaxLimit);
    const Quat rotation = EulerDegrees({rotationXAxis, rotationYAxis, 0});
    transform().SetRotation(rotation);
    transform().SetPosition(target->transform().position() + rotation * Vec3(0, 0, -distance));
    transform().localPosition.y = StartPosition.y;
}

}  // namespace pf
