#pragma once
// Assembles the game scene: physics and input systems, the camera, the match
// controller, the opponent and the piece templates.

#include <optional>

#include "bonus/BonusContent.h"
#include "tutorial/TutorialTables.h"
#include "economy/EconomyContent.h"
#include "engine/physics/PhysicsSolver.h"
#include "home/HomeTables.h"
#include "match/MatchContent.h"
#include "match/PowerContent.h"
#include "pieces/PieceContent.h"
#include "services/AdsSettings.h"
#include "shop/ShopContent.h"
#include "ui/CameraContent.h"
#include "ui/ScreensContent.h"

namespace pf {

class ArmyLevelManager;
class Camera;
class ContentDir;
class GameManager;
class OpponentAI;
class PhysicsWorld;
class PointerInput;
class Scene;

// Every authored table, loaded and checked before anything saved is touched.
struct GameContent {
    MatchContent match;
    OpponentContent opponent;
    CameraContent camera;
    EconomyContent economy;
    HomeTables home;
    PowerContent powers;
    ScreensContent screens;
    BonusContent bonus;
    TutorialTables tutorial;
    AdsSettings ads;
    ShopCatalogue shop;
    // Throws ContentError naming the file and the place of the first problem.
    static GameContent Load(ContentDir& dir);
};

struct MatchScene {
    Scene* scene = nullptr;
    PhysicsWorld* physics = nullptr;
    PointerInput* input = nullptr;
    Camera* camera = nullptr;
    GameManager* gm = nullptr;
    OpponentAI* ai = nullptr;
    ArmyLevelManager* army = nullptr;
};

// Without a solver, the physics world takes its default (PhysicsSolver.h).
MatchScene BuildMatchScene(Scene& scene, const GameContent& content,
                           std::optional<PhysicsSolver> solver = std::nullopt);

}  // namespace pf
