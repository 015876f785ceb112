#include "home/HomePrefabs.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/Rigidbody.h"
#include "home/CharecterPropertyMarge.h"
#include "pieces/PiecePrefabs.h"
#include "pieces/PieceTables.h"
#include "pieces/TimedDestroy.h"

namespace pf {

void RegisterHomePrefabs(PrefabLibrary& prefabs) {
    prefabs.Register("GridCell", [](Scene& scene) {
        GameObject* cell = scene.Create("GridCell");
        // Slots 0-3 hold the tile's parts in the drawn version; cells carry no collider, so
        // neither a press nor a drop ever lands on one.
        for (const char* part : {"Tile", "Rim", "Mark", "Spare"}) scene.Create(part, &cell->transform());
        scene.Create("Highlight", &cell->transform())->SetActive(false);
        return cell;
    });
    for (const char* fx : {"PawnEffect", "MergeEffect"}) {
        prefabs.Register(fx, [fx](Scene& scene) {
            GameObject* g = scene.Create(fx);
            g->AddComponent<TimedDestroy>()->lifetime = 1.5f;
            return g;
        });
    }
}

GameObject* BuildBoardPawn(Scene& scene, int tier, int level, int skin, int modelIndex) {
    const bool king = level == 0;
    GameObject* g = scene.Create(king ? "BoardKing" : "BoardPawn");
    g->tag = king ? "Player2Boss" : "Player2";
    g->AddComponent<CharecterPropertyMarge>()->CurrentSkill = king ? 5 : level;
    // Kinematic with a trigger shape: rays find it, nothing pushes it.
    auto* body = g->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    auto* shape = g->AddComponent<CylinderCollider>();
    shape->isTrigger = true;
    shape->radius = kPuckRadius;
    shape->height = kPuckHeight * (king ? 2.f : 1.f);
    auto& build = PieceArt::Builder();
    GameObject* model = build ? build(scene, tier, false, modelIndex, skin) : scene.Create("Model");
    if (model) model->transform().SetParent(&g->transform(), false);
    return g;
}

}  // namespace pf
