#pragma once
// Assembles the home scene: physics and input, the UI, the camera over the home
// island, the economy's objects on the match-wide tally, the board, and the screens
// (the home screen with the board's buttons, and the match's and the level end's).

#include "app/GameScene.h"

namespace pf {

class DataHandler;
class GameObject;
class GridManager;
class MatchHud;
class ScoreManager;
class ScreenManager;
class ShopNew;
class UIManager;
class pointsManager;

struct HomeScene {
    Scene* scene = nullptr;
    PhysicsWorld* physics = nullptr;
    PointerInput* input = nullptr;
    Camera* camera = nullptr;
    GameObject* island = nullptr;
    DataHandler* data = nullptr;
    ScoreManager* score = nullptr;
    pointsManager* points = nullptr;
    GridManager* grid = nullptr;
    UIManager* ui = nullptr;
    ScreenManager* screens = nullptr;
    MatchHud* hud = nullptr;
    ShopNew* shop = nullptr;
};

// The build index of the game scene, which opens on the home board.
inline constexpr int kGameSceneIndex = 1;

HomeScene BuildHomeScene(Scene& scene, const GameContent& content,
                         std::optional<PhysicsSolver> solver = std::nullopt);

}  // namespace pf
