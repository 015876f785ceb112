#pragma once
// Assembles the first-run tutorial scene (build index 2): physics, input and the UI,
// the tutorial camera, the arena with its pieces, and the tutorial's screen.

#include "app/GameScene.h"

namespace pf {

class TutorialManager;
class TutorialView;

inline constexpr int kTutorialSceneIndex = 2;

struct TutorialScene {
    Scene* scene = nullptr;
    PointerInput* input = nullptr;
    Camera* camera = nullptr;
    TutorialManager* tutorial = nullptr;
    TutorialView* view = nullptr;
};

TutorialScene BuildTutorialScene(Scene& scene, const GameContent& content);

}  // namespace pf
