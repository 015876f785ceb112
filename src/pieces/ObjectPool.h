#pragma once
// Idle effect objects handed out and taken back, so frequent contacts create
// nothing. The pool grows to the largest number alive at once and is never trimmed.

#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace pf {

class GameObject;
class Scene;

class ObjectPool {
public:
    // Templates are prefab names; initialCount objects are made at once.
    ObjectPool(Scene& scene, std::vector<std::string> templates, int initialCount = 1);

    GameObject* GetObject();
    void ReturnObject(GameObject* object);
    size_t idleCount() const { return AvailableObjects.size(); }
    size_t createdCount() const { return created_; }

    std::vector<Ref<GameObject>> AvailableObjects;
    std::vector<std::string> myPrefab;

private:
    GameObject* Create();
    Scene& scene_;
    size_t created_ = 0;
};

}  // namespace pf
