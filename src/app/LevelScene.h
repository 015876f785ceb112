#pragma once
// Assembles the game scene (build index 1) as play has it: the home board and its
// economy, the match controller and the opponent, the island chain and the camera's
// dolly. Its first frame chooses the entry path (the first level at once, else the
// home board with the level's chain built behind it).

#include <optional>

#include "app/GameScene.h"
#include "app/HomeScene.h"

namespace pf {

class BonusMapManager;
class CameraMovementBridge;

struct LevelScene {
    HomeScene home;
    MatchScene match;
    CameraMovementBridge* bridgeCamera = nullptr;
    BonusMapManager* bonus = nullptr;
};

// The start-up loader's build index, before the game scene.
inline constexpr int kLoaderSceneIndex = 0;

LevelScene BuildLevelScene(Scene& scene, const GameContent& content,
                           std::optional<PhysicsSolver> solver = std::nullopt);

// The same in the steps a loader shows: the home (with the screens), then the match's
// objects, then the match controller, whose first frame chooses the entry path.
void AddLevelMatch(LevelScene& l, Scene& scene, const GameContent& content);
void AddGameManager(LevelScene& l, Scene& scene, const GameContent& content);

}  // namespace pf
