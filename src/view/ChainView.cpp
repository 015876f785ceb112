#include "view/ChainView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "levels/ArenaTables.h"
#include "levels/ArmyLevelManager.h"
#include "levels/FlatBoxAnim.h"
#include "levels/IslandLook.h"
#include "levels/MapDetailsSelector.h"
#include "levels/RotateMe.h"
#include "view/ArenaView.h"
#include "view/LookParts.h"

namespace pf {

namespace {

Material Painted(Vec4 color, float specular = 0.15f) {
    return Lit(color, specular, 24, 0, true);
}

// One sea grid reaches about 50 m each way from its centre: the chain lays one every
// 80 m along its length. The home's own sea goes when the home is hidden (the first
// level is played without it), so the chain's seas do not count on it.
constexpr float kSeaRow = 80;
// Below the home's sea, so two seas never fight where they overlap.
constexpr float kSeaDepth = 0.03f;

constexpr Vec4 kCrate{0.72f, 0.5f, 0.3f, 1}, kCrateBand{0.5f, 0.33f, 0.18f, 1};
constexpr Vec4 kStone{0.62f, 0.64f, 0.68f, 1}, kMover{1.f, 0.62f, 0.2f, 1};
constexpr Vec4 kArm{0.98f, 0.82f, 0.25f, 1}, kCutter{0.9f, 0.2f, 0.2f, 1};
constexpr Vec4 kPlank{0.66f, 0.47f, 0.29f, 1}, kPlankDark{0.55f, 0.38f, 0.23f, 1};

}  // namespace

ChainView* ChainView::Install(Scene& scene) {
    return scene.Create("ChainView")->AddComponent<ChainView>();
}

void ChainView::LateUpdate() {
    ArmyLevelManager* army = ArmyLevelManager::Instance;
    if (!army) return;
    for (auto& bridge : army->BridgeLevelObject)
        if (GameObject* b = bridge.Get(); b && !dressed_.count(b)) {
            dressed_.insert(b);
            DressBridge(*b);
        }
    for (auto& island : army->LevelMapObject) {
        MapDetailsSelector* m = island.Get();
        if (!m) continue;
        if (!dressed_.count(&m->gameObject())) {
            dressed_.insert(&m->gameObject());
            SeaUnder(m->gameObject());
        }
        // A size is dressed when it first shows.
        for (auto& variant : m->Levels)
            if (GameObject* v = variant.Get(); v && v->activeSelf() && !dressed_.count(v)) {
                dressed_.insert(v);
                DressVariant(*v);
            }
    }
}

void ChainView::DressVariant(GameObject& variant) {
    Transform* islandT = variant.transform().Find("Island");
    IslandLook* look = islandT ? islandT->gameObject().GetComponent<IslandLook>() : nullptr;
    if (look) ArenaView::Dress(variant, islandT->gameObject(), *look, ArenaTables::Get().waterLevel, false);
    // Barriers are built hidden; their parts are dressed now so a raise shows them at once.
    for (BoxCollider* box : variant.GetComponentsInChildren<BoxCollider>(true))
        if (box->gameObject().GetComponent<Rigidbody>()) DressBarrierPart(box->gameObject());
}

void ChainView::DressBarrierPart(GameObject& body) {
    const BoxCollider* box = body.GetComponent<BoxCollider>();
    const Rigidbody* rb = body.GetComponent<Rigidbody>();
    if (!box || !rb) return;
    const Vec3 size = box->size;
    const bool cutter = body.CompareTag("DestroyerObstacle");
    const bool slider = body.GetComponent<FlatBoxAnim>() != nullptr;
    const Transform* holder = body.transform().parent();
    const bool arm = holder && holder->gameObject().GetComponent<RotateMe>();
    if (cutter) {
        // Red with white bands: it knocks out what it touches.
        Part(body, "Cutter", MeshFactory::Box(size), Painted(kCutter, 0.4f), box->center);
        for (float k : {-0.25f, 0.25f}) {
            const bool alongX = size.x >= size.z;
            const Vec3 at = box->center + (alongX ? Vec3(k * size.x, 0, 0) : Vec3(0, 0, k * size.z));
            const Vec3 band = alongX ? Vec3(size.x * 0.1f, size.y * 1.02f, size.z * 1.04f)
                                     : Vec3(size.x * 1.04f, size.y * 1.02f, size.z * 0.1f);
            Part(body, "Band", MeshFactory::Box(band), Painted(Vec4(1.f)), at);
        }
    } else if (slider || arm) {
        Part(body, slider ? "Slider" : "Arm", MeshFactory::Box(size), Painted(slider ? kMover : kArm, 0.3f),
             box->center);
        Part(body, "Stripe", MeshFactory::Box({size.x * 1.02f, size.y * 0.18f, size.z * 1.02f}),
             Painted(Vec4(0.2f, 0.2f, 0.24f, 1)), box->center + Vec3(0, size.y * 0.3f, 0));
    } else if (rb->mass >= 10) {
        // Heavy posts and walls: stone with a darker cap.
        Part(body, "Stone", MeshFactory::Box(size), Painted(kStone, 0.1f), box->center);
        Part(body, "Cap", MeshFactory::Box({size.x * 1.08f, size.y * 0.1f, size.z * 1.08f}),
             Painted(kStone * Vec4(0.8f, 0.8f, 0.8f, 1)), box->center + Vec3(0, size.y * 0.47f, 0));
    } else {
        // A wooden crate with dark bands top and bottom.
        Part(body, "Crate", MeshFactory::Box(size), Painted(kCrate, 0.08f), box->center);
        for (float k : {-0.4f, 0.4f})
            Part(body, "Band", MeshFactory::Box({size.x * 1.03f, size.y * 0.12f, size.z * 1.03f}),
                 Painted(kCrateBand, 0.05f), box->center + Vec3(0, k * size.y, 0));
    }
}

void ChainView::DressBridge(GameObject& bridge) {
    // The walkway runs from the bridge's origin along +z for its length, its deck a metre
    // above the origin: raised to its height it meets the islands' tops, and on its way
    // up it comes out of the sea. The object is scaled to the bridge's size, so its parts
    // are built in unit measures.
    const float sy = std::max(bridge.transform().localScale.y, 0.01f);
    const float deck = 1.f / sy;
    constexpr int kPlanks = 12;
    for (int i = 0; i < kPlanks; ++i)
        Part(bridge, "Plank", MeshFactory::Box({1.f, 1.f, 0.9f / kPlanks}),
             Painted(i % 2 ? kPlank : kPlankDark, 0.05f), {0, deck - 0.5f, (float(i) + 0.5f) / kPlanks});
    // Two beams under the planks and a rope along each side.
    for (float side : {-0.42f, 0.42f}) {
        Part(bridge, "Beam", MeshFactory::Box({0.1f, 1.f, 1.f}), Painted(kPlankDark, 0.05f),
             {side, deck - 1.3f, 0.5f});
        Part(bridge, "Rope", MeshFactory::Box({0.05f, 0.25f, 1.f}), Painted(kPlankDark, 0.05f),
             {side * 1.19f, deck + 0.9f, 0.5f});
    }
}

void ChainView::SeaUnder(GameObject& island) {
    const float z = island.transform().position().z;
    const int row = int(std::floor((z + kSeaRow * 0.5f) / kSeaRow));
    if (seaRows_.count(row)) return;
    seaRows_.insert(row);
    GameObject* sea = scene().Create("ChainSea");
    sea->transform().SetPosition({0, 0, float(row) * kSeaRow});
    ArenaView::DressSea(*sea, 4, ArenaTables::Get().waterLevel, kSeaDepth);
}

}  // namespace pf
