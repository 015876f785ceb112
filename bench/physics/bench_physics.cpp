// One physics step of a busy island (on our contact solver and on Bullet's), and a picking ray into it.
// The island holds 40 pucks (r 0.35, h 0.3, 1 kg) and 8 boxes; every 25 steps they
// are all kicked into sliding, and whatever leaves the island is put back, so the
// step always has resting and sliding contacts. Everything is kept awake.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

using namespace pf;

// This machine is shared: other work slows some repetitions, never speeds one up,
// so the fastest repetition is reported beside the median.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

constexpr float kStep = 0.02f;

struct Island {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    PhysicsWorld* world = nullptr;
    std::vector<Rigidbody*> bodies;
    std::vector<Vec3> homes;
    uint32_t rng = 12345;
    int64_t steps = 0;

    explicit Island(PhysicsSolver solver = PhysicsSolver::Ours) {
        world = &scene->AddSystem<PhysicsWorld>(solver);
        Time::Reset();
        GameObject* ground = scene->Create("island");
        ground->transform().localPosition = Vec3(0.f, -0.5f, 0.f);
        auto* platform = ground->AddComponent<CylinderCollider>();
        platform->radius = 7.f;
        platform->height = 1.f;
        for (int i = 0; i < 40; ++i) {
            GameObject* g = scene->Create("puck");
            g->transform().localPosition = Vec3(-3.5f + float(i % 8), 0.15f, -2.f + float(i / 8));
            auto* rb = g->AddComponent<Rigidbody>();
            auto* c = g->AddComponent<CylinderCollider>();
            c->radius = 0.35f;
            c->height = 0.3f;
            Add(rb);
        }
        for (int i = 0; i < 8; ++i) {
            GameObject* g = scene->Create("box");
            g->transform().localPosition = Vec3(-3.5f + float(i), 0.3f, 3.5f);
            auto* rb = g->AddComponent<Rigidbody>();
            g->AddComponent<BoxCollider>()->size = Vec3(0.6f);
            Add(rb);
        }
        for (int i = 0; i < 50; ++i) Step();
    }
    void Add(Rigidbody* rb) {
        bodies.push_back(rb);
        homes.push_back(rb->transform().localPosition);
    }
    float Noise() {
        rng = rng * 1664525u + 1013904223u;
        return float(rng >> 8) / float(1u << 24) * 2.f - 1.f;
    }
    void Step(bool keepAwake = true) {
        if (keepAwake && ++steps % 25 == 0) {
            for (size_t i = 0; i < bodies.size(); ++i) {
                Rigidbody* rb = bodies[i];
                Vec3 p = rb->transform().localPosition;
                if (p.y < -0.5f || glm::length(Flat(p)) > 6.5f) {
                    rb->transform().localPosition = homes[i];
                    rb->transform().localRotation = QuatIdentity();
                    rb->SetVelocity(Vec3(0.f));
                    rb->SetAngularVelocity(Vec3(0.f));
                }
                rb->AddForce(Vec3(1.5f * Noise(), 0.f, 1.5f * Noise()), ForceMode::VelocityChange);
            }
        }
        if (keepAwake)
            for (Rigidbody* rb : bodies) rb->WakeUp();
        world->Step(kStep);
    }
};

void BM_StepBusyIsland(benchmark::State& state) {
    Island island;
    for (auto _ : state) island.Step();
    int awake = 0;
    for (Rigidbody* rb : island.bodies) awake += !rb->IsSleeping();
    state.counters["awake"] = awake;
}
BENCHMARK(BM_StepBusyIsland)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

// The same on Bullet's own solver, for comparison.
void BM_StepBusyIslandOnBulletSolver(benchmark::State& state) {
    Island island(PhysicsSolver::Bullet);
    for (auto _ : state) island.Step();
}
BENCHMARK(BM_StepBusyIslandOnBulletSolver)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

// For comparison: the same island once every piece has come to rest and fallen asleep,
// as it does between turns in the game.
void BM_StepSettledIsland(benchmark::State& state) {
    Island island;
    for (int i = 0; i < 300; ++i) island.Step(false);
    for (auto _ : state) island.Step(false);
    int awake = 0;
    for (Rigidbody* rb : island.bodies) awake += !rb->IsSleeping();
    state.counters["awake"] = awake;
}
BENCHMARK(BM_StepSettledIsland)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

void BM_PickingRay(benchmark::State& state) {
    Island island;
    for (int i = 0; i < 30; ++i) island.Step();
    // A camera above and behind the island aims at each piece in turn.
    const Vec3 eye(0.f, 12.f, -10.f);
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Vec3 target = island.bodies[i++ % island.bodies.size()]->transform().localPosition;
        RaycastHit hit;
        hits += island.world->Raycast(eye, target - eye, hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_rate"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_PickingRay)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

}  // namespace
