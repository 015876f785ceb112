#include "levels/ArenaBuilder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "levels/ArenaTables.h"
#include "levels/IslandLook.h"
#include "levels/EnvironmentCollider.h"
#include "levels/WaterCollider.h"

namespace pf {

ArenaParts BuildArena(Scene& scene, Vec3 center, int mapSize, Transform* parent) {
    const ArenaTables& tables = ArenaTables::Get();
    IslandSize size;
    if (!tables.islandSizes.empty())
        size = tables.islandSizes[size_t(std::clamp(mapSize, 0, int(tables.islandSizes.size()) - 1))];

    ArenaParts parts;
    parts.root = scene.Create("Arena", parent);
    parts.root->transform().SetPosition(center);

    // The platform: its top face is at the arena's height.
    parts.island = scene.Create("Island", &parts.root->transform());
    auto* top = parts.island->AddComponent<CylinderCollider>();
    top->radius = size.radius;
    top->height = size.height;
    top->center = {0, -size.height * 0.5f, 0};
    top->material.staticFriction = 0.08f;
    top->material.dynamicFriction = 0.06f;
    top->material.bounciness = 0.1f;
    auto* look = parts.island->AddComponent<IslandLook>();
    look->radius = size.radius;
    look->height = size.height;

    // A piece is in play while it overlaps this volume; sliding off the edge or
    // dropping below the top takes it out.
    parts.volume = scene.Create("ArenaVolume", &parts.root->transform());
    auto* volume = parts.volume->AddComponent<CylinderCollider>();
    volume->isTrigger = true;
    volume->radius = size.radius;
    volume->height = 3;
    volume->center = {0, 1.5f - 0.1f, 0};
    parts.volume->AddComponent<EnvironmentCollider>();

    // Everything that falls in the water crosses this slab's top.
    const float waterDrop = tables.waterLevel;
    parts.water = scene.Create("Water", &parts.root->transform());
    parts.water->tag = "Water";
    auto* water = parts.water->AddComponent<BoxCollider>();
    water->isTrigger = true;
    water->size = {80, 2, 80};
    water->center = {0, waterDrop - 1, 0};
    parts.water->AddComponent<WaterCollider>();
    return parts;
}

}  // namespace pf
