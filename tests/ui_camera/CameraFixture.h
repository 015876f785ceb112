#pragma once
// A scene with the camera rig as the game installs it, a match controller whose own
// per-frame loop is switched off (tests set the turn state by hand), pieces that are
// kinematic bodies with the game's tags, and fresh saved settings in a scratch folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/Math.h"
#include "match/MatchTables.h"

namespace pf {
class Camera;
class CameraMovement;
class GameManager;
class GameObject;
class HapticManager;
class OrbitCamera;
class PointerInput;
class Scene;
}  // namespace pf

namespace pf::cameratest {

class CameraFixture : public ::testing::Test {
  public:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override;
    void TearDown() override;

    void Frames(int n);
    void Seconds(float s) { Frames(int(s * 60.f + 0.5f)); }

    // A piece of the player's side ("Player2", or "Player2Boss" as king).
    GameObject* PlayerPiece(Vec3 position, bool king = false);
    // A piece of computer side `side` ("Player1", or "Player1Boss" as king).
    GameObject* ComputerPiece(int side, Vec3 position, bool king = false);
    // Removes a piece as the arena edge does: out of its list, forgotten, hidden.
    void KnockOut(GameObject* piece);

    // The turn state of a match in play on the player's turn, tracking started,
    // the automatic-turn window open.
    void PlayersTurnWithTracking();
    // Rig yaw and pitch in degrees.
    float RigYaw() const;
    float RigPitch() const;

    static Levelcamera Row(float minX = 30, float maxX = 30, float radius = 6, float fov = 50);

    std::filesystem::path root;
    std::unique_ptr<Scene> scene;
    Camera* camera = nullptr;
    GameManager* gm = nullptr;
    CameraMovement* rig = nullptr;
    OrbitCamera* orbit = nullptr;
    HapticManager* haptics = nullptr;
    PointerInput* input = nullptr;
};

}  // namespace pf::cameratest
