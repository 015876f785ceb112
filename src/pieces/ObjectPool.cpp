/*
 * Hands out the idle object that has waited longest and takes objects back at the end of the list,
 * building a new one only when none is idle. The pool keeps no record of objects in use, so a
 * caller must give each back through ReturnObject for it to be reused.
 */
#include "pieces/ObjectPool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"

namespace pf {

ObjectPool::ObjectPool(Scene& scene, std::vector<std::string> templates, int initialCount)
    : myPrefab(std::move(templates)), scene_(scene) {
    for (int i = 0; i < initialCount; ++i) {
        GameObject* g = Create();
        g->SetActive(false);
        AvailableObjects.push_back(g);
    }
}

GameObject* ObjectPool::Create() {
    std::string name = myPrefab.empty() ? "PooledEffect" : myPrefab[size_t(Random::Range(0, int(myPrefab.size())))];
    GameObject* g = scene_.prefabs().Build(scene_, name);
    // A name without a prefab still yields an object, so GetObject has something to activate.
    if (!g) g = scene_.Create(name);
    ++created_;
    return g;
}

GameObject* ObjectPool::GetObject() {
    // Idle objects can be destroyed from outside; dropping the dead entries first lets the front
    // one be used without a check.
    std::erase_if(AvailableObjects, [](const Ref<GameObject>& r) { return !r; });
    if (AvailableObjects.empty()) AvailableObjects.push_back(Create());
    GameObject* g = AvailableObjects.front().Get();
    AvailableObjects.erase(AvailableObjects.begin());
    g->SetActive(true);
    return g;
}

void ObjectPool::ReturnObject(GameObject* g) {
    if (!g) return;
    g->SetActive(false);
    AvailableObjects.push_back(g);
}

}  // namespace pf
