#pragma once
// Plays rounds on one island the way the very first level starts them, one after
// another, and keeps the score. It also stands in for the screens and the camera
// that are not part of a headless match.

#include "app/GameScene.h"
#include "match/MatchHooks.h"

namespace pf {

struct RunnerOptions {
    int layout = -1;   // spawn layout; -1 takes them in turn, round by round
    int rank = -1;     // opponent rank; -1 draws it from the player's level
    int matches = 1;   // rounds to play
    int mapSize = 0;   // island size code 0..3
    double roundTimeout = 900;  // game seconds before a round counts as stuck
};

class MatchRunner : public MatchHooks {
public:
    MatchRunner(MatchScene& scene, RunnerOptions options);
    ~MatchRunner() override;

    void Begin();
    // Once per frame, after Scene::Frame.
    void AfterFrame();
    bool done() const { return rounds >= options_.matches; }

    int rounds = 0;
    int playerWins = 0;
    int computerWins = 0;
    int undecided = 0;
    int roundChanges = 0;  // round-end flows run, one per decided round
    Vec3 arenaCenter{0, 0, -1};

    // Hooks the headless match fills in.
    void ApplyCameraRow(const Levelcamera& row) override;
    void RoundChanging() override;

    // The gameplay camera, the haptics and the shakes (ui/CameraHooks).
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

private:
    void StartRound();
    void FinishRound(bool decided);

    MatchScene& m_;
    RunnerOptions options_;
    double roundStart_ = 0;
    bool roundOpen_ = false;
};

}  // namespace pf
