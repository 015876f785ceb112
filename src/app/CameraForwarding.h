#pragma once
// The match's camera, haptic and shake hooks, forwarded to the gameplay camera rig
// (ui/CameraHooks); the runners of the direct entry and of whole levels share them.

#include "match/MatchHooks.h"

namespace pf {

class CameraForwarding : public MatchHooks {
  public:
    void CameraZoomInOutBasedOnRequirementAdditional(float step) override;
    void StartTrack() override;
    void StartCameraMove() override;
    void ToggleT1() override;
    void AnimationCamera() override;
    void LevelWinCamera() override;
    void TrackShooter(PlayerController* shooter) override;
    void ForgetTracked(GameObject* piece) override;
    void LightHaptic() override;
    void MediumHaptic() override;
    void HardShake() override;
};

}  // namespace pf
