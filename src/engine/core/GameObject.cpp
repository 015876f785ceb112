/*
 * Keeps components in step with whether their object is active in the tree. That state is not
 * stored but worked out by walking up the parents, so a change is found by comparing it before and
 * after. PropagateActive then visits an object's components before its children.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace pf {

GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), scene_(scene), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    // Must be read before the flag changes. Under an inactive parent both readings are false and
    // no hook runs.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    HierarchyActiveChanged(was);
}

void GameObject::HierarchyActiveChanged(bool wasActive) {
    bool now = activeInHierarchy();
    if (now != wasActive) PropagateActive(now);
}

void GameObject::PropagateActive(bool nowActive) {
    // Callbacks may add components or re-parent children: walk by index and re-check.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyQueued_) continue;
        if (nowActive) {
            // An earlier callback may have deactivated the object; that nested call has already
            // walked the tree, so this walk stops.
            if (!activeInHierarchy()) return;
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            if (c->enabled_ && !c->live_ && activeInHierarchy()) c->GoLive();
        } else {
            if (c->live_) c->GoDormant();
            // Done for components that are not live too, since a disabled one can still own timed
            // work.
            scene_.sequences().StopAll(c);
            scene_.invokes().CancelAll(c);
        }
    }
    // A copy, as re-parenting in a callback would change the list during the loop.
    std::vector<Transform*> kids = transform_.children();
    for (Transform* k : kids) {
        GameObject& child = k->gameObject();
        if (child.activeSelf_ && k->parent() == &transform_) child.PropagateActive(nowActive);
    }
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    scene_.Register(raw);
    // On an inactive object Awake waits for the first activation.
    if (!activeInHierarchy()) return;
    raw->awoken_ = true;
    raw->Awake();
    if (raw->enabled_ && !raw->live_ && !raw->destroyQueued_ && activeInHierarchy()) raw->GoLive();
}

}  // namespace pf
