#pragma once
// The effect templates of the match, drawn: hit sparks, size-up bursts and texts,
// destroy bursts, splashes, the spawn shimmer and the power and hazard bursts. They
// replace the game's invisible stand-ins under the same names and keep their
// lifetimes (pooled effects stay alive; the pool hides and reuses them).

#include <string>

#include "engine/core/Math.h"

namespace pf {

class GameObject;
class PrefabLibrary;
class Scene;

class EffectPrefabs {
  public:
    static void Register(PrefabLibrary& prefabs);
    // Adds the look of the named effect to an object built without it (an effect
    // made before the looks were registered, such as a pool's first object).
    static void Dress(Scene& scene, GameObject* effect, const std::string& name);
    // Paper falling from `at` over a few seconds, for a won round; removes itself.
    static GameObject* Confetti(Scene& scene, Vec3 at, Quat rotation);
};

}  // namespace pf
