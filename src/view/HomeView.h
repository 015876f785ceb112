#pragma once
// Puts the home board on screen: the island with its sea, the cells as raised tiles
// with a glowing ring that shows under a drag, bursts for a bought pawn and a merge,
// the pawn models, and the world theme's sky and fog colours. Call once after the
// home scene is built and before its first frame:
//
//   HomeScene h = BuildHomeScene(scene, content);
//   Renderer& renderer = scene.AddSystem<Renderer>(scene, window);
//   HomeView::Install(scene, &renderer, *h.island);

namespace pf {

class GameObject;
class Renderer;
class Scene;

class HomeView {
  public:
    // Without a renderer it dresses the scene only (for checking the looks headless).
    static GameObject* Install(Scene& scene, Renderer* renderer, GameObject& island);
    // The drawn parts of a cell built from the game's template.
    static void DressCell(GameObject& cell);
};

}  // namespace pf
