#pragma once
// Dresses each arena the match builds: the island (top, cliffs, edge trim and
// markings, in the size its IslandLook gives), a foam ring and rocks at the water
// line, the animated sea, and a few far islets. It also tells the renderer where the
// ground is, so blob shadows fall on the island top or on the water.

#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace pf {

class GameObject;
class Renderer;
class IslandLook;

class ArenaView : public Component {
  public:
    // The ground as the shadows see it: the island top inside its radius, the water
    // surface outside.
    struct Ground {
        bool known = false;
        Vec3 center{0.f};
        float radius = 0;
        float water = -0.6f;
        std::optional<float> HeightAt(Vec3 p) const;
    };

    void Attach(Renderer& renderer);
    void LateUpdate() override;

    // Builds the drawn parts of one arena under its root; the island object carries
    // the IslandLook (a disc or a box). Without the sea, only the island, its foam and
    // rocks: islands of a chain share the sea. Exposed for test scenes.
    static void Dress(GameObject& arenaRoot, GameObject& island, const IslandLook& look, float waterLevel,
                      bool withSea = true);
    // The sea and its far islets around `root`, `depth` below the water line (a sea
    // laid beside another sits a little lower, so the two never fight where they meet).
    static void DressSea(GameObject& root, float islandRadius, float waterLevel, float depth = 0);
    const Ground& ground() const { return *ground_; }

  private:
    std::shared_ptr<Ground> ground_ = std::make_shared<Ground>();
    Ref<GameObject> dressedWater_;
};

}  // namespace pf
