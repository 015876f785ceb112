/*
 * Builds an island with four size variants, each with its platform, trigger volume and hidden
 * barriers, and runs the barriers' rise and fall. Create fills Levels and barriers, both indexed
 * by size, and the other methods read them, so it comes first. SelectLevel shows the variant of
 * the saved size. StartMap draws a barrier of the saved type and lifts it as a kinematic body, and
 * a delayed call then sets its layer and physics. TurnOffAllBarrier cancels that call and sinks
 * what is up.
 */
#include "levels/MapDetailsSelector.h"

#include <algorithm>

#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/Rewindable.h"
#include "engine/physics/Rigidbody.h"
#include "levels/ArenaTables.h"
#include "levels/EnvironmentCollider.h"
#include "levels/FlatBoxAnim.h"
#include "levels/IslandLook.h"
#include "levels/LevelTables.h"
#include "levels/RotateMe.h"
#include "match/Shoot3DManager.h"
#include "pieces/PieceLayers.h"

namespace pf {

namespace {

constexpr int kKeepLayer = 15;  // left as it is when a settled barrier joins the barrier layer

void BuildVariant(Scene& scene, GameObject& variant, const IslandTemplate& t, const IslandSize& s) {
    const float hx = s.radius * t.scaleX, hz = s.radius * t.scaleZ;
    GameObject* platform = scene.Create("Island", &variant.transform());
    if (t.box) {
        auto* top = platform->AddComponent<BoxCollider>();
        top->size = {2 * hx, s.height, 2 * hz};
        // Half the height down puts the top face at the variant's y 0, the level that barrier
        // positions are measured from: a height of 1.2 spans -1.2 to 0.
        top->center = {0, -s.height * 0.5f, 0};
        top->material.staticFriction = 0.08f;
        top->material.dynamicFriction = 0.06f;
        top->material.bounciness = 0.1f;
    } else {
        auto* top = platform->AddComponent<CylinderCollider>();
        top->radius = hx;
        top->height = s.height;
        top->center = {0, -s.height * 0.5f, 0};
        top->material.staticFriction = 0.08f;
        top->material.dynamicFriction = 0.06f;
        top->material.bounciness = 0.1f;
    }
    auto* look = platform->AddComponent<IslandLook>();
    look->radius = std::max(hx, hz);
    look->height = s.height;
    look->box = t.box;
    look->halfX = hx;
    look->halfZ = hz;

    // Leaving this volume is leaving play, as on every island.
    GameObject* volume = scene.Create("ArenaVolume", &variant.transform());
    if (t.box) {
        auto* v = volume->AddComponent<BoxCollider>();
        v->isTrigger = true;
        v->size = {2 * hx, 3, 2 * hz};
        // Spans y -0.1 to 2.9 over the same footprint as the platform, so a piece standing on top
        // is inside and one going over the side leaves it. EnvironmentCollider, on the same
        // object, handles the exit.
        v->center = {0, 1.5f - 0.1f, 0};
    } else {
        auto* v = volume->AddComponent<CylinderCollider>();
        v->isTrigger = true;
        v->radius = hx;
        v->height = 3;
        v->center = {0, 1.5f - 0.1f, 0};
    }
    volume->AddComponent<EnvironmentCollider>();
}

GameObject* BuildBarrier(Scene& scene, const BarrierObject& def, Transform& parent) {
    GameObject* root = scene.Create(def.name.empty() ? "Barrier" : def.name, &parent);
    for (const BarrierPart& p : def.parts) {
        GameObject* part = scene.Create("BarrierPart", &root->transform());
        part->transform().localPosition = p.position;
        part->transform().localRotation = EulerDegrees({0, p.yaw, 0});
        // A spinner turns a holder; the body rides on it.
        GameObject* body = part;
        // Every part the shot recorder plays back: a spun arm through its holder.
        if (p.mover == BarrierMover::RotateMe) {
            part->AddComponent<RotateMe>()->Speed = p.spin;
            part->AddComponent<Rewindable>();
            body = scene.Create("Arm", &part->transform());
        }
        auto* box = body->AddComponent<BoxCollider>();
        box->size = p.size;
        auto* rb = body->AddComponent<Rigidbody>();
        rb->mass = p.mass;
        // Kinematic until the rise is over; ChangeRB1 then decides which bodies are given to
        // gravity.
        rb->isKinematic = true;
        rb->useGravity = false;
        // One Rewindable per part: a spinner's holder already has it. It is added before
        // FlatBoxAnim, whose Start looks for it on its own object.
        if (body == part) body->AddComponent<Rewindable>();
        if (p.destroyer) body->tag = "DestroyerObstacle";
        if (p.mover == BarrierMover::FlatBoxAnim) {
            auto* slide = body->AddComponent<FlatBoxAnim>();
            slide->speed = p.speed;
            slide->isx = p.isx;
            slide->isz = !p.isx;
            // The data gives the ends relative to the part, while FlatBoxAnim compares them with
            // localPosition, so the part's own place is added: at x 2 with ends -1 and 1 it runs
            // from 1 to 3.
            slide->minpos = p.minpos + (p.isx ? p.position.x : p.position.z);
            slide->maxpos = p.maxpos + (p.isx ? p.position.x : p.position.z);
        }
    }
    root->SetActive(false);
    return root;
}

template <class F>
void ForEachInTree(GameObject& go, const F& f) {
    f(go);
    for (Transform* c : std::vector<Transform*>(go.transform().children())) ForEachInTree(c->gameObject(), f);
}

}  // namespace

MapDetailsSelector* MapDetailsSelector::Create(Scene& scene, int mapItem, Vec3 position, Transform* parent) {
    const LevelTables& lt = LevelTables::Get();
    const ArenaTables& arena = ArenaTables::Get();
    const IslandTemplate& t = lt.MapLevelObject.at(size_t(mapItem));
    GameObject* island = scene.Create("Map" + std::to_string(mapItem), parent);
    island->transform().SetPosition(position + t.offset);
    auto* map = island->AddComponent<MapDetailsSelector>();
    map->mapItem = mapItem;
    for (int s = 0; s < kMapSizes; ++s) {
        GameObject* variant = scene.Create("Size" + std::to_string(s), &island->transform());
        BuildVariant(scene, *variant, t, arena.islandSizes.at(size_t(s)));
        std::vector<std::vector<Ref<GameObject>>> byType;
        for (int type = 0; type < kBarrierTypes; ++type) {
            std::vector<Ref<GameObject>> list;
            for (int id : t.barriers.at(size_t(s)).at(size_t(type)))
                list.push_back(BuildBarrier(scene, lt.barrierObjects.at(size_t(id)), variant->transform()));
            byType.push_back(std::move(list));
        }
        map->barriers.push_back(std::move(byType));
        map->Levels.push_back(variant);
    }
    map->SelectLevel();
    return map;
}

void MapDetailsSelector::OnEnable() {
    SelectLevel();
}

void MapDetailsSelector::SelectLevel() {
    // Does nothing while variants are still being added; Create calls it once all four are there.
    if (Levels.size() < size_t(kMapSizes)) return;
    int s = save::LastSelectedMapSize.Get();
    if (s < 0 || s > 3) s = 1;
    for (auto& l : Levels)
        if (l) l->SetActive(false);
    if (Levels[size_t(s)]) Levels[size_t(s)]->SetActive(true);
}

int MapDetailsSelector::BarrierSize(int saved) {
    return saved >= 1 && saved <= 3 ? saved : 0;
}
// An unknown type draws from list 0. StartMap passes the raw number on to ChangeRB1, whose last
// branch treats it like type 0 as well.
int MapDetailsSelector::BarrierList(int type) {
    return type >= 1 && type <= 3 ? type : 0;
}

void MapDetailsSelector::StartMap() {
    const int s = BarrierSize(save::LastSelectedMapSize.Get());
    if (size_t(s) >= barriers.size()) return;
    for (auto& list : barriers[size_t(s)])
        for (auto& b : list)
            if (b) b->SetActive(false);
    const int t = save::LastSelectedBarrierType.Get();
    auto& list = barriers[size_t(s)][size_t(BarrierList(t))];
    if (list.empty()) return;
    GameObject* drawn = list[size_t(Random::Range(0, int(list.size())))].Get();
    if (!drawn) return;
    drawn->SetActive(true);
    raised_ = drawn;
    MoveUpBarriers(*drawn, t);
}

void MapDetailsSelector::MoveUpBarriers(GameObject& go, int barrierType) {
    ChangeRB(go);
    Transform& tr = go.transform();
    const float y = tr.position().y;
    Vec3 low = tr.position();
    // The barrier starts 1 below its authored height and is tweened back to it, so y must be read
    // before the move.
    low.y = y - 1;
    tr.SetPosition(low);
    scene().tweens().MoveAxis(go, Axis::Y, y, barrierMoveUpTime).SetEase(Ease::InOutQuad);
    // The barrier may be gone by the end of the wait, so the callback holds a Ref and tests it.
    Ref<GameObject> target = &go;
    // Waits as long as the tween runs: freeing a body sooner would let gravity pull against the
    // lift. TurnOffAllBarrier cancels by this name.
    Invoke("BarrierSettle", barrierMoveUpTime, [target, barrierType] {
        if (!target) return;
        ChangeLayer(*target.Get());
        ChangeRB1(*target.Get(), barrierType);
        // Settled, it is part of the arena the shot recorder plays back.
        if (Shoot3DManager* rec = Shoot3DManager::Instance)
            ForEachInTree(*target.Get(), [rec](GameObject& g) {
                if (auto* r = g.GetComponent<Rewindable>()) rec->AddItem(r);
            });
    });
}

void MapDetailsSelector::MoveDownBarriers(GameObject& go) {
    ChangeRB(go);
    // Sinks from wherever it is now and stays active down there; StartMap hides it at the next
    // draw for its size.
    scene()
        .tweens()
        .MoveAxis(go, Axis::Y, go.transform().position().y - 2, barrierMoveUpTime)
        .SetEase(Ease::InOutQuad);
}

void MapDetailsSelector::TurnOffAllBarrier() {
    // Without this, a barrier told to sink during its rise would be settled on the way down and
    // its bodies could be released to gravity.
    CancelInvoke("BarrierSettle");
    for (auto& bySize : barriers)
        for (auto& list : bySize)
            for (auto& b : list)
                if (b && b->activeInHierarchy()) MoveDownBarriers(*b.Get());
}

void MapDetailsSelector::ChangeRB(GameObject& go) {
    ForEachInTree(go, [](GameObject& g) {
        if (auto* rb = g.GetComponent<Rigidbody>()) rb->isKinematic = true;
    });
}

void MapDetailsSelector::ChangeLayer(GameObject& go) {
    ForEachInTree(go, [](GameObject& g) {
        if (g.layer != kKeepLayer) g.layer = BarrierLayer();
    });
}

void MapDetailsSelector::ChangeRB1(GameObject& go, int type) {
    ForEachInTree(go, [type](GameObject& g) {
        auto* rb = g.GetComponent<Rigidbody>();
        if (!rb) return;
        const bool slides = g.GetComponent<FlatBoxAnim>() != nullptr;
        const Transform* parent = g.transform().parent();
        // BuildBarrier puts RotateMe on the holder and the body on its child, so a spun arm is
        // known by its parent.
        const bool spun = parent && parent->gameObject().GetComponent<RotateMe>();
        const bool destroyer = g.CompareTag("DestroyerObstacle");
        auto set = [rb](bool gravity, bool kinematic) {
            rb->useGravity = gravity;
            rb->isKinematic = kinematic;
        };
        // Type 1 keeps sliders, spun arms and destroyers kinematic and lets the rest fall and be
        // pushed.
        if (type == 1) {
            if (slides || spun || destroyer)
                set(false, true);
            else
                set(true, false);
        } else if (type == 3) {
            // A destroyer that doesn't slide is made kinematic. A slider reaches no set call and
            // stays kinematic from ChangeRB; a part that is neither is released. In the last
            // branch, which takes types 0 and 2, every body is released.
            if (destroyer && !slides)
                set(false, true);
            else if (destroyer)
                return;  // a sliding blade keeps what it has
            else if (!slides)
                set(true, false);
        } else {
            set(true, false);
        }
    });
}

}  // namespace pf
