#pragma once
// Dresses the level's chain as the game builds it: every island in the size it shows
// (its platform, foam and rocks), the barrier parts as crates, posts, walls, sliders,
// spinning arms and red cutters, the bridges as plank walkways, and the sea under the
// whole chain. It looks for new islands and bridges every frame, so a
// revived island or a freshly built chain is dressed on the frame it appears.

#include <set>

#include "engine/core/Component.h"

namespace pf {

class GameObject;
class Scene;

class ChainView : public Component {
  public:
    static ChainView* Install(Scene& scene);
    void LateUpdate() override;

    // The drawn parts of one barrier part, by what it does.
    static void DressBarrierPart(GameObject& body);

  private:
    void DressVariant(GameObject& variant);
    void DressBridge(GameObject& bridge);
    void SeaUnder(GameObject& island);

    std::set<const GameObject*> dressed_;
    std::set<int> seaRows_;  // rows of sea laid along the chain
};

}  // namespace pf
