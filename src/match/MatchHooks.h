#pragma once
// What the match calls in the subsystems around it: the HUD, the gameplay camera,
// the screens, the round-end flow, the shot recorder, the economy, analytics and
// haptics. Each has a plain default here so a headless match runs on its own; the
// subsystems install their implementations as they are built.

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace pf {

class GameObject;
class PlayerController;
struct Levelcamera;

// A piece of the home board formation: where it stands and its level.
struct BoardPiece {
    Vec3 position{0.f};
    Quat rotation = QuatIdentity();
    int level = 1;
};

class MatchHooks {
public:
    virtual ~MatchHooks() = default;

    // HUD
    virtual void TurnOnPowers(int /*index*/) {}
    virtual void TurnOffPowers(int /*index*/) {}
    virtual void TurnOffAllIndicator() {}
    virtual void TurnOffAllPowers() {}
    virtual void RefreshCoinText() {}
    virtual int totalShielAmount() const;
    virtual void ShowWinnerText(const std::string& /*text*/) {}

    // Gameplay camera
    virtual void CameraZoomInOutBasedOnRequirementAdditional(float /*step*/) {}
    virtual void StartTrack() {}
    virtual void StartCameraMove() {}
    virtual void ToggleT1() {}
    virtual void AnimationCamera() {}
    virtual void LevelWinCamera() {}
    virtual void TrackShooter(PlayerController* /*shooter*/) {}
    virtual void ApplyCameraRow(const Levelcamera& /*row*/) {}
    // Clears the camera's tracked pair when it holds `piece` or is incomplete.
    virtual void ForgetTracked(GameObject* /*piece*/) {}

    // Level flow: the move-back snapshot (the match controller's by default)
    virtual void SavePlayersData();

    // Shot recorder (the scene's Shoot3DManager by default)
    virtual void RefreshItems();
    virtual void StartRecord();

    // Economy and board
    virtual int ScoreCurrentLevel() const;  // the saved game level
    virtual void AddWinCount();
    virtual int DiamondValue() const;
    virtual int giveMeKillCoin(int level) const;
    virtual void AddExtraSharkPoints() {}
    virtual void diamondUpEffect(Vec3 /*position*/) {}
    virtual void ChangePlayerObjectScale(int /*index*/, int /*kingFlag*/) {}
    virtual void ChangePlayerObject(int /*index*/, int /*level*/) {}
    virtual void RemoveBoardPiece(int /*index*/) {}
    // The board formation in order, king last; empty plays the first level's places.
    virtual std::vector<BoardPiece> BoardPieces() const { return {}; }
    virtual void HideBoard() {}

    // Analytics and haptics
    virtual void ProgressionEvent(const std::string& status, const std::string& text);  // to analytics
    virtual void LightHaptic() {}
    virtual void MediumHaptic() {}
    virtual void HardShake() {}

    // The hooks in use; never null.
    static MatchHooks& Get();
    static void Install(MatchHooks* hooks);  // null puts the defaults back
};

}  // namespace pf
