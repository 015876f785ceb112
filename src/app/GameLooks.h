#pragma once
// Puts a freshly built game scene on screen: the home board's and the match's art, the
// level's chain, and the match HUD. Called after every load of the game scene.

namespace pf {

class Renderer;
class Scene;
struct LevelScene;

void DressGameScene(LevelScene& level, Scene& scene, Renderer& renderer);

}  // namespace pf
