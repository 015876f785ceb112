#pragma once
// Puts the first-run tutorial arena on screen: the island with its foam, rocks and the
// sea, the player's piece in the chosen model and skin (rebuilt as it grows), the
// computer's pieces and their king, the aim line and trail of the player's flick, and
// the hint arrows over the pieces to knock off. Install once after the tutorial scene
// is built; the renderer is lit as for the match.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace pf {

class GameObject;
class Renderer;
class Scene;

class TutorialLook : public Component {
  public:
    static TutorialLook* Install(Scene& scene, Renderer& renderer, float islandRadius);
    void LateUpdate() override;

    float islandRadius = 4;

  private:
    void DressPiece(GameObject& piece, bool player);

    Ref<GameObject> island_;
};

}  // namespace pf
