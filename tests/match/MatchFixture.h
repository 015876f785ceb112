#pragma once
// A headless match as the program builds it, for tests: fresh saved settings in a
// scratch folder, a reset clock, globals and seed, the real authored tables, the
// match scene, a runner that starts rounds, the game-event trace, and a finger that
// presses, drags and releases through the input layer.
//
// Boot() loads the tables and builds the scene; the loaded structs (the arena and
// piece tables, the opponent's rank rows, the match controller's fields) may be
// edited between Boot() and Start(), which begins the round.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "app/MatchRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace pf {
class PlayerController;
}  // namespace pf

namespace pf::matchtest {

using Json = nlohmann::json;

class MatchFixture : public ::testing::Test {
  public:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override { Boot(); }
    void TearDown() override;

    // A fresh run: saved settings, clock, globals, seed, tables and scene. May be called
    // again inside a test to play another case from scratch.
    void Boot(uint64_t seed = 1);
    // Begins the round on the given spawn layout (rank < 0 draws it from the level).
    void Start(int layout, int rank = -1);

    // [Clock]
    void Frames(int n);
    // Frames until `done` holds (checked after each frame); false if it never did.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    void RunSeconds(double gameSeconds);
    // Until the player may flick: their turn, everything at rest, the markers shown, and
    // the camera still (the pull is measured through it).
    bool RunUntilPlayerCanShoot(int maxFrames = 1200);
    bool RoundOver() const;

    // [Finger] Drags are in the flick's pointer mapping and point where the piece flies.
    Vec2 ScreenPoint(const PlayerController& piece) const;
    Vec2 DragEnd(const PlayerController& piece, Vec3 drag) const;
    // Press on the piece, pull to the end of `drag` over a few frames, release; returns
    // after the release frame.
    void Flick(PlayerController& piece, Vec3 drag, int dragFrames = 6);
    // Press on the piece and pull to the end of `drag`, holding it there for `holdFrames`.
    void PressAndHold(PlayerController& piece, Vec3 drag, int holdFrames = 3);
    void ReleaseNow();
    // The player's turn is spent on a short shot that hits nothing: the first pawn moves
    // forward (side +1) or back (-1), so alternating shots do not walk it off the island.
    void ShortShot(int side = 1);
    // Frames until `done`, the round's end or maxFrames; every player's turn on the way is
    // spent on an alternating short shot. Returns whether `done` came.
    bool PlayUntil(const std::function<bool()>& done, int maxFrames);
    // A shove off the island: outward along `dir` with a small hop so it clears its
    // neighbours; the piece leaves the arena volume and drops into the water.
    void PushOff(PlayerController& piece, Vec3 dir, float speed = 5.f);
    // The same, straight away from the island's centre.
    void PushOutward(PlayerController& piece, float speed = 5.f);

    // [Pieces] Player's pawns in board order (left, middle, right on the first level).
    std::vector<PlayerController*> PlayerPawns() const;
    PlayerController* PlayerKing() const;
    std::vector<PlayerController*> SidePawns(int side) const;
    PlayerController* SideKing(int side) const;
    PlayerController* PieceById(int id) const;

    // [Trace]
    std::vector<Json> Events(const std::string& ev) const;
    // "player", "ai0", "ai1"... in the order the turns were given.
    std::vector<std::string> Turns() const;
    // Growth events of one piece.
    int GrowCount(int pieceId) const;

    std::vector<Json> events;
    // Called for every event as it is emitted, while the game state is as it was then.
    std::function<void(const Json&)> onEvent;

    std::filesystem::path root;
    GameContent content;
    std::unique_ptr<Scene> scene;
    MatchScene m;
    std::unique_ptr<MatchRunner> runner;

  private:
    void Shutdown();

    // The camera's pose and field of view after the last frame, and for how many frames
    // it has not changed (its zooms step every few frames).
    Vec4 cameraPose_[2]{};
    int cameraStillFrames_ = 0;
};

}  // namespace pf::matchtest
