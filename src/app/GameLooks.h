#pragma once
// Puts a freshly built game scene on screen: the home board's and the match's art, the
// level's chain, the bonus course, and the match HUD. Called after every load of the game
// scene; the first-run tutorial's arena likewise after every load of its scene.

namespace pf {

class Renderer;
class Scene;
struct LevelScene;
struct TutorialScene;

void DressGameScene(LevelScene& level, Scene& scene, Renderer& renderer);
void DressTutorialScene(TutorialScene& tutorial, Scene& scene, Renderer& renderer);

}  // namespace pf
