/*
 * Moves a component between live and dormant and hands its timed work to the scene. SetEnabled and
 * the owning object's activation code both end in GoLive or GoDormant, which set the flag, tell
 * the scene and only then call the hook. Nearly everything goes through owner_, which
 * GameObject::Attach sets, so a constructor must not call these methods.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace pf {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }

bool Component::isActiveAndEnabled() const { return live_; }

void Component::FixedUpdate() { owner_->scene().DropHook(*this, Scene::kFixedUpdateHook); }
void Component::Update() { owner_->scene().DropHook(*this, Scene::kUpdateHook); }
void Component::LateUpdate() { owner_->scene().DropHook(*this, Scene::kLateUpdateHook); }

void Component::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // On an inactive object only the flag changes; PropagateActive reads it when the object
    // becomes active.
    if (destroyQueued_ || !owner_->activeInHierarchy()) return;
    if (on && !live_) {
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        GoLive();
    } else if (!on && live_) {
        GoDormant();
    }
}

void Component::GoLive() {
    // Set before OnEnable runs, so a SetEnabled(false) made inside that hook finds the component
    // live and reaches GoDormant.
    live_ = true;
    owner_->scene().MarkLive(*this);
    // A component that was dormant at its first chance to start starts on its first
    // live frame; only live ones wait in the scene's list, so hidden objects cost
    // nothing per frame.
    if (!started_ && !startQueued_ && sceneIndex_ >= 0) owner_->scene().QueueStart(*this);
    OnEnable();
}

// Does not touch sequences or invokes, so they outlast a plain disable; PropagateActive stops them
// when the object goes inactive.
void Component::GoDormant() {
    live_ = false;
    owner_->scene().MarkLive(*this);
    OnDisable();
}

// A disabled component on an active object may still start one. A refused start returns a default
// handle and the sequence is dropped.
SequenceHandle Component::StartSequence(Sequence sequence) {
    // Like a deactivated object, a dormant one cannot run sequences.
    if (!owner_->activeInHierarchy() || destroyQueued_) return {};
    return scene().sequences().Start(this, std::move(sequence));
}

void Component::StopSequence(SequenceHandle handle) { scene().sequences().Stop(handle); }
void Component::StopAllSequences() { scene().sequences().StopAll(this); }

void Component::Invoke(const std::string& name, float delay, std::function<void()> action) {
    if (!owner_->activeInHierarchy() || destroyQueued_) return;
    // The repeat rate of 0 makes the entry run once.
    scene().invokes().Schedule(this, name, delay, 0, std::move(action));
}

void Component::InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> action) {
    if (!owner_->activeInHierarchy() || destroyQueued_) return;
    scene().invokes().Schedule(this, name, delay, rate, std::move(action));
}

void Component::CancelInvoke(const std::string& name) { scene().invokes().Cancel(this, name); }
void Component::CancelInvoke() { scene().invokes().CancelAll(this); }
bool Component::IsInvoking(const std::string& name) const { return scene().invokes().IsPending(this, name); }
bool Component::IsInvoking() const { return scene().invokes().IsPending(this); }

}  // namespace pf
