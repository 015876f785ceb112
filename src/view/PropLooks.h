#pragma once
// Looks of the arena props that are not placed in the match yet: the bridge, the
// barrier kinds and the hazards. Each builds a drawn object tree only (no colliders
// or behaviour), standing on y = 0 and facing +z, for the code that places them.

namespace pf {

class GameObject;
class Scene;

class PropLooks {
  public:
    static GameObject* Bridge(Scene& scene, float length = 4, float width = 1.6f);
    static GameObject* BoxBarrier(Scene& scene);       // a wooden crate block
    static GameObject* StaticBarrier(Scene& scene);    // a low stone wall between posts
    static GameObject* MovingBarrier(Scene& scene);    // a striped bar on a rail
    static GameObject* MovingDestroyer(Scene& scene);  // a spiked roller
    // Children 0, 1 and 2 are the three parts that blink before it goes off.
    static GameObject* Bomb(Scene& scene);
    static GameObject* Shark(Scene& scene);
    static GameObject* BreakableObstacle(Scene& scene);  // a cracked rock
};

}  // namespace pf
