/*
 * Each override hands its call straight to the CameraHooks function of the same name, arguments
 * unchanged and no state kept here, so a call behaves the same whichever object it comes through.
 */
#include "app/CameraForwarding.h"

#include "ui/CameraHooks.h"

namespace pf {

void CameraForwarding::CameraZoomInOutBasedOnRequirementAdditional(float step) {
    CameraHooks::CameraZoomInOutBasedOnRequirementAdditional(step);
}
void CameraForwarding::StartTrack() {
    CameraHooks::StartTrack();
}
void CameraForwarding::StartCameraMove() {
    CameraHooks::StartCameraMove();
}
void CameraForwarding::ToggleT1() {
    CameraHooks::ToggleT1();
}
void CameraForwarding::AnimationCamera() {
    CameraHooks::AnimationCamera();
}
void CameraForwarding::LevelWinCamera() {
    CameraHooks::LevelWinCamera();
}
// The pointer goes on as it came, null included; nothing is checked or kept here.
void CameraForwarding::TrackShooter(PlayerController* shooter) {
    CameraHooks::TrackShooter(shooter);
}
void CameraForwarding::ForgetTracked(GameObject* piece) {
    CameraHooks::ForgetTracked(piece);
}
void CameraForwarding::LightHaptic() {
    CameraHooks::LightHaptic();
}
void CameraForwarding::MediumHaptic() {
    CameraHooks::MediumHaptic();
}
void CameraForwarding::HardShake() {
    CameraHooks::HardShake();
}

}  // namespace pf
