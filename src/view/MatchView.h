#pragma once
// Puts the match on screen. Call once after the match scene is built (its piece and
// effect templates registered, its match controller awake) and before the first
// round starts:
//
//   MatchScene m = BuildMatchScene(scene, content);
//   Renderer& renderer = scene.AddSystem<Renderer>(scene, window);
//   MatchView::Install(scene, renderer);
//
// It installs the piece art, re-registers the piece and effect templates with their
// looks, styles the renderer (light, fog, shadows) and adds the object that dresses
// arenas and celebrates round ends.

namespace pf {

class GameObject;
class Renderer;
class Scene;

struct MatchViewOptions {
    // Draws the round's result text itself; off once the HUD shows it.
    bool resultText = true;
};

class MatchView {
  public:
    static GameObject* Install(Scene& scene, Renderer& renderer, const MatchViewOptions& options = {});
    // Everything but the renderer's settings: enough to build and check the looks
    // without a window.
    static GameObject* InstallLooks(Scene& scene, const MatchViewOptions& options = {});
    static void StyleRenderer(Renderer& renderer);
    // Adds the drawn parts to a piece built from the game's template.
    static void DressPiece(GameObject& piece);
};

}  // namespace pf
