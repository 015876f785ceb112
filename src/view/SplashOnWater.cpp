/*
 * Works out the height of the arena's water and spawns an effect there when its object passes
 * below it.
 */
#include "view/SplashOnWater.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "levels/ArenaTables.h"
#include "match/GameManager.h"

namespace pf {

bool SplashOnWater::WaterHeight(float& height) {
    GameManager* g = GameManager::instance;
    if (!g || !g->WaterObject) return false;
    // The water level is an offset from the parent's height; the water object's own height serves
    // only when it has no parent.
    const Transform* root = g->WaterObject->transform().parent();
    const float base = root ? root->position().y : g->WaterObject->transform().position().y;
    height = base + ArenaTables::Get().waterLevel;
    return true;
}

void SplashOnWater::LateUpdate() {
    float water = 0;
    if (!WaterHeight(water)) return;
    const Vec3 p = transform().position();
    if (p.y >= water) {
        armed_ = true;
        return;
    }
    // An object enabled under water stays unarmed until it has been at or above the surface.
    if (!armed_) return;
    armed_ = false;
    GameManager* g = GameManager::instance;
    scene().Instantiate(effect, {p.x, water, p.z}, QuatIdentity(),
                        g && g->CloneParent ? &g->CloneParent->transform() : nullptr);
}

}  // namespace pf
