#pragma once
// Behaviour attached to a GameObject. Hooks run in the frame order of Scene::Frame;
// a component is "live" (gets Update and friends) while it is enabled and its object
// is active in the hierarchy.

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace pf {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;
struct PointerEventData;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Hooks. Awake once when the object is first active; OnEnable each time the
    // component goes live; Start once before its first Update or FixedUpdate.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The per-frame three: the defaults do nothing but take the component off the
    // scene's list for that hook, so an override need not (and must not) call them.
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics contacts, raised after the step in which they began or ended.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    // Pointer presses routed to the object under the pointer, then drags and the
    // release to the same object wherever the pointer goes.
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerDrag(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}

    // Timed sequences owned by this component: they end when it is destroyed or its
    // object is deactivated. Starting runs the sequence up to its first wait.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle handle);
    void StopAllSequences();

    // Named delayed actions in scaled time.
    void Invoke(const std::string& name, float delay, std::function<void()> action);
    void InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> action);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;
    bool IsInvoking() const;

private:
    friend class GameObject;
    friend class Scene;

    void GoLive();     // OnEnable
    void GoDormant();  // OnDisable, stops sequences and invokes when the object went inactive

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;
    bool started_ = false;
    bool startQueued_ = false;  // waiting in the scene's list for its Start
    bool destroyQueued_ = false;
    int sceneIndex_ = -1;
    int hookIndex_[3] = {-1, -1, -1};  // place in the scene's per-hook lists
};

}  // namespace pf
