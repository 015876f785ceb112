#pragma once
// Plays rounds on one island the way the very first level starts them, one after
// another, and keeps the score. It also stands in for the screens and the camera
// that are not part of a headless match.

#include "app/CameraForwarding.h"
#include "app/GameScene.h"
#include "match/LevelOffers.h"
#include "match/MatchHooks.h"

namespace pf {

struct RunnerOptions {
    int layout = -1;   // spawn layout; -1 takes them in turn, round by round
    int rank = -1;     // opponent rank; -1 draws it from the player's level
    int matches = 1;   // rounds to play
    int mapSize = 0;   // island size code 0..3
    double roundTimeout = 900;  // game seconds before a round counts as stuck
};

class MatchRunner : public CameraForwarding, public LevelOffers {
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
    Vec3 arenaCenter{0.f};  // where its rounds are played
    int roundChanges = 0;  // round-end offers made, one per decided round

    // Hooks the headless match fills in.
    void ApplyCameraRow(const Levelcamera& row) override;
    // Each round ends with one of the offers; the runner takes it and plays the next.
    void OfferNextRound() override;
    void OfferContinue() override;
    void OfferQuit() override;

private:
    void StartRound();
    void RoundEnded(bool won);
    void FinishRound(bool decided);

    MatchScene& m_;
    RunnerOptions options_;
    double roundStart_ = 0;
    bool roundOpen_ = false;
};

}  // namespace pf
