#pragma once
// The scene owns every GameObject and runs the frame:
//   input -> fixed steps (FixedUpdate, then the systems' physics step) -> Update ->
//   sequences, named invokes and tweens -> LateUpdate -> end of frame (end-of-frame
//   waits, deferred destroys) -> render.
// Fixed steps use Time::fixedDeltaTime of scaled time; at most
// Time::maxFixedStepsPerFrame run per frame and a longer backlog is dropped.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Invoke.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Tween.h"

namespace pf {

class Scene;

// A service the scene steps each frame (physics world, input router, renderer...).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void EarlyUpdate(Scene&) {}         // before the fixed steps: input
    virtual void FixedStep(Scene&, float) {}    // after FixedUpdate of each fixed step
    virtual void EndOfFrame(Scene&) {}          // before deferred destroys
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    GameObject* Create(std::string name, Transform* parent = nullptr);
    // Builds a template and places it; null when the template is unknown.
    GameObject* Instantiate(std::string_view prefab, Vec3 position, Quat rotation, Transform* parent = nullptr);
    // Queues the object (and its children) or the component for destruction at the
    // end of the frame; with a delay, at the end of the frame in which it falls due.
    void Destroy(GameObject* object, float delay = 0);
    void Destroy(Component* component);
    // Destroys every object; survivors (dontDestroyOnLoad) stay when asked.
    void Clear(bool keepSurvivors);
    // How many times the scene has been cleared: a survivor tells a reload by it.
    int64_t clears() const { return clears_; }

    GameObject* Find(std::string_view name) const;  // active objects only
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType() const {
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c); t && c->isActiveAndEnabled()) return t;
        return nullptr;
    }
    size_t objectCount() const { return objects_.size(); }

    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        systems_.push_back({std::type_index(typeid(T)), std::move(s)});
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        for (auto& [type, s] : systems_)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(s.get());
        return nullptr;
    }

    PrefabLibrary& prefabs() { return prefabs_; }
    SequenceRunner& sequences() { return sequences_; }
    InvokeRunner& invokes() { return invokes_; }
    TweenRunner& tweens() { return tweens_; }

    // One whole frame of unscaledDelta real seconds.
    void Frame(float unscaledDelta);
    // How far the clock is between the last fixed step and the next, in [0, 1):
    // renderers blend body poses with it.
    float interpolation() const;

private:
    friend class GameObject;
    friend class Component;

    // Per-frame hooks. Each has its list of the components (in creation order) that
    // may act in it; one whose hook is the empty default leaves the list the first
    // time it is called, so the many components without it cost the frame nothing.
    enum Hook { kFixedUpdateHook, kUpdateHook, kLateUpdateHook, kHookCount };
    void DropHook(Component& c, int hook);
    void MarkLive(Component& c);  // after the component went live or dormant
    void SetLiveBit(int hook, size_t index, bool live);
    size_t NextLive(int hook, size_t from) const;  // first live entry at or after; SIZE_MAX if none

    void Register(Component* c);
    void Unregister(Component* c);
    void RunStarts();
    void QueueStart(Component& c);
    void RunFixedSteps();
    void FlushDestroys();
    void DestroyNow(GameObject* object);
    void Finalize(Component& c);  // OnDisable, stops its sequences, OnDestroy; once
    void Compact();

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // in creation order; null where removed
    std::vector<Component*> hooked_[kHookCount];  // the same, per hook; null where dropped
    // Beside each hook list, one bit per entry, set while its component is live: the
    // frame steps from set bit to set bit, so the many dormant components (hidden
    // screens, pooled objects) cost it nothing, and the order stays the same.
    std::vector<uint64_t> hookLive_[kHookCount];
    std::vector<Component*> pendingStart_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    struct Delayed {
        Ref<GameObject> object;
        double due;
    };
    std::vector<Delayed> delayedDestroys_;
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> systems_;
    PrefabLibrary prefabs_;
    SequenceRunner sequences_;
    InvokeRunner invokes_;
    TweenRunner tweens_;
    double accumulator_ = 0;
    bool componentsDirty_ = false;
    bool tearingDown_ = false;
    int64_t clears_ = 0;
};

}  // namespace pf
