/*
 * Owns the game objects, advances the clock and drives one frame at a time through Frame.
 * Components sit in one list per hook, with a bit per entry telling whether it is live, and the
 * frame walks the set bits. Removal leaves a null slot, so indexes held by a running loop stay
 * valid until Compact closes the gaps at the end of the frame. Destroy merely queues;
 * FlushDestroys works the queues off, and DestroyNow takes a whole subtree apart.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>

#include "engine/core/Time.h"

namespace pf {

Scene::Scene() = default;

// Clear destroys the objects at once; the flush then handles whatever their OnDestroy handlers
// queued, without waiting for delays since tearingDown_ is set.
Scene::~Scene() {
    tearingDown_ = true;
    Clear(false);
    FlushDestroys();
    sequences_.StopEverything();
    tweens_.KillAll();
    // Systems go last: components release what they hold in them while being destroyed.
    systems_.clear();
}

// [SECTION] Objects -------------------------------------------------------------------

GameObject* Scene::Create(std::string name, Transform* parent) {
    auto g = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* raw = g.get();
    raw->sceneIndex_ = objects_.size();
    objects_.push_back(std::move(g));
    if (parent) raw->transform_.SetParent(parent, false);
    return raw;
}

GameObject* Scene::Instantiate(std::string_view prefab, Vec3 position, Quat rotation, Transform* parent) {
    GameObject* g = prefabs_.Build(*this, prefab);
    if (!g) return nullptr;
    if (parent) g->transform().SetParent(parent, false);
    g->transform().SetPosition(position);
    g->transform().SetRotation(rotation);
    return g;
}

void Scene::Destroy(GameObject* g, float delay) {
    if (!g || g->destroyQueued_) return;
    // A delayed object is not marked as queued, so a plain call may still destroy it earlier; the
    // flush then finds the entry's Ref empty and drops it.
    if (delay > 0) {
        delayedDestroys_.push_back({g, Time::time + delay});
        return;
    }
    g->destroyQueued_ = true;
    destroyQueue_.push_back(g);
}

void Scene::Destroy(Component* c) {
    // Finalize sets this flag, not this method, so a component can be queued twice; the flush
    // skips the second entry because its Ref is empty or its flag is set.
    if (!c || c->destroyQueued_) return;
    componentDestroyQueue_.push_back(c);
}

void Scene::Clear(bool keepSurvivors) {
    ++clears_;
    // Roots are collected first because DestroyNow reorders objects_, and as Refs because
    // destroying one root may take another with it. dontDestroyOnLoad counts on roots alone: a
    // marked child goes with its unmarked parent.
    std::vector<Ref<GameObject>> roots;
    for (auto& g : objects_)
        if (!g->transform_.parent() && !(keepSurvivors && g->dontDestroyOnLoad)) roots.push_back(g.get());
    for (auto& r : roots)
        if (GameObject* g = r.Get()) DestroyNow(g);
}

// The first match in objects_ wins, which need not be the oldest, since DestroyNow moves the last
// object into a freed slot.
GameObject* Scene::Find(std::string_view name) const {
    for (auto& g : objects_)
        if (g->name == name && !g->destroyQueued_ && g->activeInHierarchy()) return g.get();
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (auto& g : objects_)
        if (g->tag == tag && !g->destroyQueued_ && g->activeInHierarchy()) return g.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& g : objects_)
        if (g->tag == tag && !g->destroyQueued_ && g->activeInHierarchy()) out.push_back(g.get());
    return out;
}

// A new component enters every hook list, whether or not it overrides the hook; DropHook takes it
// out later. Appending keeps the creation order that the frame loops follow.
void Scene::Register(Component* c) {
    c->sceneIndex_ = int(components_.size());
    components_.push_back(c);
    for (int h = 0; h < kHookCount; ++h) {
        c->hookIndex_[h] = int(hooked_[h].size());
        hooked_[h].push_back(c);
        SetLiveBit(h, hooked_[h].size() - 1, c->live_);
    }
    QueueStart(*c);
}

void Scene::QueueStart(Component& c) {
    c.startQueued_ = true;
    pendingStart_.push_back(&c);
}

void Scene::DropHook(Component& c, int hook) {
    int& i = c.hookIndex_[hook];
    if (i >= 0 && size_t(i) < hooked_[hook].size() && hooked_[hook][size_t(i)] == &c) {
        hooked_[hook][size_t(i)] = nullptr;
        SetLiveBit(hook, size_t(i), false);
        componentsDirty_ = true;
    }
    i = -1;
}

void Scene::MarkLive(Component& c) {
    for (int h = 0; h < kHookCount; ++h) {
        const int i = c.hookIndex_[h];
        if (i >= 0 && size_t(i) < hooked_[h].size() && hooked_[h][size_t(i)] == &c)
            SetLiveBit(h, size_t(i), c.live_);
    }
}

void Scene::SetLiveBit(int hook, size_t index, bool live) {
    std::vector<uint64_t>& words = hookLive_[hook];
    if (words.size() <= index / 64) words.resize(index / 64 + 1, 0);
    const uint64_t bit = uint64_t(1) << (index % 64);
    if (live)
        words[index / 64] |= bit;
    else
        words[index / 64] &= ~bit;
}

size_t Scene::NextLive(int hook, size_t from) const {
    const std::vector<uint64_t>& words = hookLive_[hook];
    size_t w = from / 64;
    if (w >= words.size()) return SIZE_MAX;
    // The mask drops entries below from in the first word: for 70 that is word 1 with bits 0 to 5
    // cleared. If bit 9 is the lowest one left, the result is 64 + 9 = 73.
    uint64_t bits = words[w] & (~uint64_t(0) << (from % 64));
    while (!bits) {
        if (++w >= words.size()) return SIZE_MAX;
        bits = words[w];
    }
    return w * 64 + size_t(std::countr_zero(bits));
}

void Scene::Unregister(Component* c) {
    if (c->sceneIndex_ >= 0 && size_t(c->sceneIndex_) < components_.size() && components_[c->sceneIndex_] == c)
        components_[c->sceneIndex_] = nullptr;
    c->sceneIndex_ = -1;
    for (int h = 0; h < kHookCount; ++h) DropHook(*c, h);
    if (c->startQueued_) std::erase(pendingStart_, c);
    c->startQueued_ = false;
    componentsDirty_ = true;
}

// Closes the gaps without changing the order and rewrites the stored indexes and live bits to
// match. It moves entries, so it must not run while a hook list is being walked; Frame calls it
// last.
void Scene::Compact() {
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->sceneIndex_ = int(i);
    for (int h = 0; h < kHookCount; ++h) {
        std::vector<Component*>& list = hooked_[h];
        std::erase(list, nullptr);
        hookLive_[h].assign((list.size() + 63) / 64, 0);
        for (size_t i = 0; i < list.size(); ++i) {
            list[i]->hookIndex_[h] = int(i);
            SetLiveBit(h, i, list[i]->live_);
        }
    }
    componentsDirty_ = false;
}

// On a component, destroyQueued_ means that this has run, which keeps OnDestroy from being called
// twice. Sequences and invokes are stopped after GoDormant, so ones begun there are caught too. A
// component that was never awoken gets no OnDestroy.
void Scene::Finalize(Component& c) {
    if (c.destroyQueued_) return;  // already done
    c.destroyQueued_ = true;
    if (c.live_) c.GoDormant();
    sequences_.StopAll(&c);
    invokes_.CancelAll(&c);
    if (c.awoken_) c.OnDestroy();
}

void Scene::DestroyNow(GameObject* g) {
    // OnDisable through the live part of the tree, then OnDestroy everywhere.
    if (g->activeInHierarchy()) g->PropagateActive(false);
    std::vector<Ref<GameObject>> tree{g};
    for (size_t i = 0; i < tree.size(); ++i) {
        GameObject* node = tree[i].Get();
        if (!node) continue;
        for (size_t k = 0; k < node->components_.size(); ++k) {
            Component* c = node->components_[k].get();
            Finalize(*c);
        }
        for (Transform* child : node->transform_.children()) tree.push_back(&child->gameObject());
    }
    // Delete children before parents; whatever joined the tree meanwhile goes too.
    GameObject* root = g;
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* n = stack.back();
        stack.pop_back();
        order.push_back(n);
        for (Transform* child : n->transform_.children()) stack.push_back(&child->gameObject());
    }
    // The stack walk puts a parent ahead of its descendants, so going backwards reaches children
    // first. Finalize matters here for components added since the first pass; for the others it
    // returns at once.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* n = *it;
        for (auto& c : n->components_) {
            Finalize(*c);
            Unregister(c.get());
        }
        n->transform_.Detach();
        // Children are already gone, so nothing points back at this node.
        size_t idx = n->sceneIndex_;
        // The last object moves into the freed slot, which avoids shifting the rest: with 5
        // objects and idx 1, the one at index 4 takes slot 1. The pop then deletes the node.
        if (idx != objects_.size() - 1) {
            std::swap(objects_[idx], objects_.back());
            objects_[idx]->sceneIndex_ = idx;
        }
        objects_.pop_back();
    }
}

void Scene::FlushDestroys() {
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        if (!it->object) {
            it = delayedDestroys_.erase(it);
        } else if (it->due <= Time::time + 1e-9 || tearingDown_) {
            GameObject* g = it->object.Get();
            it = delayedDestroys_.erase(it);
            Destroy(g);
        } else {
            ++it;
        }
    }
    // OnDestroy may destroy more; keep going until the queues are empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // The batch is moved out first, so entries added by handlers land in an empty queue and
        // are handled on a later turn of the loop.
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& r : comps) {
            Component* c = r.Get();
            if (!c || c->destroyQueued_) continue;
            Finalize(*c);
            Unregister(c);
            auto& list = c->owner_->components_;
            std::erase_if(list, [c](auto& p) { return p.get() == c; });
        }
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : objs)
            if (GameObject* g = r.Get()) DestroyNow(g);
    }
}

// [SECTION] Frame ---------------------------------------------------------------------

void Scene::RunStarts() {
    if (pendingStart_.empty()) return;
    std::vector<Component*> batch;
    // Swapping leaves pendingStart_ free for components that a Start creates; they wait for the
    // next RunStarts.
    batch.swap(pendingStart_);
    for (Component* c : batch) {
        // A Start above may have destroyed this one: it is then no longer registered.
        if (!c->startQueued_) continue;
        c->startQueued_ = false;
        if (c->sceneIndex_ < 0 || c->started_) continue;
        // A dormant one is queued again when it goes live.
        if (c->live_) {
            c->started_ = true;
            c->Start();
        }
    }
}

void Scene::RunFixedSteps() {
    const float step = Time::fixedDeltaTime;
    if (step <= 0) return;
    accumulator_ += Time::deltaTime;
    float frameDelta = Time::deltaTime;
    int steps = 0;
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 stays for the next frame.
    // The 1e-7 lets a step run when rounding leaves the sum a hair short, so the accumulator can
    // end just below zero and is clamped afterwards.
    while (accumulator_ + 1e-7 >= step && steps < Time::maxFixedStepsPerFrame) {
        Time::inFixedTimeStep = true;
        Time::deltaTime = step;
        Time::fixedTime += step;
        const std::vector<Component*>& fixed = hooked_[kFixedUpdateHook];
        // Components added during this step lie at n or beyond and wait. NextLive returns SIZE_MAX
        // when no live entry is left, which also ends the loop.
        const size_t n = fixed.size();
        for (size_t i = NextLive(kFixedUpdateHook, 0); i < n; i = NextLive(kFixedUpdateHook, i + 1)) {
            Component* c = fixed[i];
            if (c && c->live_ && c->started_) c->FixedUpdate();
        }
        for (auto& s : systems_) s.second->FixedStep(*this, step);
        accumulator_ -= step;
        ++steps;
    }
    // Bounded catch-up: a backlog beyond the per-frame limit is dropped, not carried.
    if (accumulator_ >= step) accumulator_ = std::fmod(accumulator_, double(step));
    if (accumulator_ < 0) accumulator_ = 0;
    Time::inFixedTimeStep = false;
    Time::deltaTime = frameDelta;
}

void Scene::Frame(float unscaledDelta) {
    float dt = std::clamp(unscaledDelta, 0.f, Time::maximumDeltaTime);
    Time::frameCount++;
    Time::unscaledDeltaTime = dt;
    Time::deltaTime = dt * std::max(0.f, Time::timeScale);
    Time::time += Time::deltaTime;
    Time::unscaledTime += dt;

    for (auto& s : systems_) s.second->EarlyUpdate(*this);
    RunStarts();
    RunFixedSteps();
    // A second round, so that live components created during the fixed steps get their Start
    // before the first Update.
    RunStarts();

    const std::vector<Component*>& updating = hooked_[kUpdateHook];
    size_t n = updating.size();
    for (size_t i = NextLive(kUpdateHook, 0); i < n; i = NextLive(kUpdateHook, i + 1)) {
        Component* c = updating[i];
        if (c && c->live_ && c->started_) c->Update();
    }
    sequences_.ResumeFrame();
    invokes_.Run();
    tweens_.Update(Time::deltaTime, dt);
    const std::vector<Component*>& late = hooked_[kLateUpdateHook];
    n = late.size();
    for (size_t i = NextLive(kLateUpdateHook, 0); i < n; i = NextLive(kLateUpdateHook, i + 1)) {
        Component* c = late[i];
        if (c && c->live_ && c->started_) c->LateUpdate();
    }

    sequences_.ResumeEndOfFrame();
    for (auto& s : systems_) s.second->EndOfFrame(*this);
    FlushDestroys();
    if (componentsDirty_) Compact();
}

// With 0.01 left over from a step of 0.02 this gives 0.5.
float Scene::interpolation() const {
    return Time::fixedDeltaTime > 0 ? float(accumulator_ / Time::fixedDeltaTime) : 0.f;
}

}  // namespace pf
