#pragma once
// Small scenes for the physics tests: a fresh clock, collision matrix and scene per
// test, builders for the game's shapes, and a component that records its events.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace pf::test {

inline constexpr float kFrame = 1.f / 60.f;

// Logs every contact event as "kind:otherName" (the other side's receiver for
// collisions, the other collider's object for triggers); hooks run after logging.
class Recorder : public Component {
  public:
    std::vector<std::string> log;
    std::vector<Collision> enters;
    std::function<void(const Collision&)> onCollisionEnter, onCollisionExit;
    std::function<void(Collider&)> onTriggerEnter, onTriggerExit;

    void OnCollisionEnter(const Collision& c) override {
        log.push_back("CollisionEnter:" + Name(c.gameObject));
        enters.push_back(c);
        if (onCollisionEnter) onCollisionEnter(c);
    }
    void OnCollisionExit(const Collision& c) override {
        log.push_back("CollisionExit:" + Name(c.gameObject));
        if (onCollisionExit) onCollisionExit(c);
    }
    void OnTriggerEnter(Collider& other) override {
        log.push_back("TriggerEnter:" + other.gameObject().name);
        if (onTriggerEnter) onTriggerEnter(other);
    }
    void OnTriggerExit(Collider& other) override {
        log.push_back("TriggerExit:" + other.gameObject().name);
        if (onTriggerExit) onTriggerExit(other);
    }
    int Count(const std::string& entry) const { return int(std::count(log.begin(), log.end(), entry)); }

  private:
    static std::string Name(const GameObject* g) { return g ? g->name : "<null>"; }
};

class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        Physics::ResetCollisionMatrix();
        scene = std::make_unique<Scene>();
        world = &scene->AddSystem<PhysicsWorld>();
    }
    void TearDown() override {
        scene.reset();
        Physics::ResetCollisionMatrix();
    }

    // Runs 1/60 s frames, as the game does, until n more physics steps have run.
    void Steps(int n) {
        const int64_t target = world->stepCount() + n;
        for (int guard = 0; world->stepCount() < target && guard < 4 * n + 4; ++guard) scene->Frame(kFrame);
        ASSERT_EQ(world->stepCount(), target);
    }
    static float dt() { return Time::fixedDeltaTime; }

    // A piece: upright cylinder, radius 0.35, height 0.3.
    GameObject* Puck(const std::string& name, Vec3 position, float mass = 1.f) {
        GameObject* g = scene->Create(name);
        g->transform().localPosition = position;
        auto* rb = g->AddComponent<Rigidbody>();
        rb->mass = mass;
        auto* c = g->AddComponent<CylinderCollider>();
        c->radius = 0.35f;
        c->height = 0.3f;
        return g;
    }
    GameObject* Ball(const std::string& name, Vec3 position, float radius = 0.5f) {
        GameObject* g = scene->Create(name);
        g->transform().localPosition = position;
        g->AddComponent<Rigidbody>();
        g->AddComponent<SphereCollider>()->radius = radius;
        return g;
    }
    // A static box (an island, a wall) or, with trigger, a volume.
    GameObject* Block(const std::string& name, Vec3 position, Vec3 size, bool trigger = false) {
        GameObject* g = scene->Create(name);
        g->transform().localPosition = position;
        auto* b = g->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return g;
    }
    static Rigidbody* Body(GameObject* g) { return g->GetComponent<Rigidbody>(); }

    std::unique_ptr<Scene> scene;
    PhysicsWorld* world = nullptr;
};

}  // namespace pf::test
