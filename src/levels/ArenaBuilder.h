#pragma once
// Builds one island of the chain: the platform over the water, its arena volume
// (leaving it is out of play), the water volume below (credit for the shooter) and
// the water surface.

#include "engine/core/Math.h"

namespace pf {

class GameObject;
class Scene;
class Transform;

struct ArenaParts {
    GameObject* root = nullptr;
    GameObject* island = nullptr;
    GameObject* volume = nullptr;  // EnvironmentCollider
    GameObject* water = nullptr;   // WaterCollider and the surface
};

// mapSize: 0..3 (S, M, L, XL), clamped to the authored sizes.
ArenaParts BuildArena(Scene& scene, Vec3 center, int mapSize, Transform* parent = nullptr);

}  // namespace pf
