// What the shot recorder costs: one frame (one physics step) of an island with 12
// pieces and 4 movable barriers, every one carrying a Rewindable, once idle and once
// recording. The barriers are as on the islands: two kinematic sliders driven by code
// (lending their direction to the samples), a spinner whose holder is rewound with its
// kinematic arm, and a box the pieces push about. The pieces are kicked every 25 steps and put back when they
// leave, so the step always has sliding contacts. Compare the two medians: the recording should add at most
// 5% to the step. `ring_bytes` is the memory of the 5 s buffers of all 16.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RewindGroup.h"
#include "engine/physics/Rewindable.h"
#include "engine/physics/Rigidbody.h"

namespace {

using namespace pf;

double Fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

constexpr float kStep = 0.02f;

// A barrier's driver: shuttles along x between two turning points, or spins.
class Driver final : public Component, public RewindPhase {
  public:
    float speed = 0.8f;  // units (or, spinning, 90 degrees) per second
    bool spin = false;
    Ref<Rewindable> rewind;
    void Update() override {
        if (rewind && rewind->isRewinding()) return;
        Transform& t = transform();
        if (spin) {
            t.localRotation =
                glm::normalize(t.localRotation * EulerDegrees({0, 90 * speed * Time::deltaTime, 0}));
            return;
        }
        Vec3 p = t.localPosition;
        if (p.x <= -4) speed = std::abs(speed);
        if (p.x >= 4) speed = -std::abs(speed);
        p.x += speed * Time::deltaTime;
        t.localPosition = p;
    }
    float CapturePhase() const override { return speed; }
    void RestorePhase(float phase) override { speed = phase; }
};

struct Arena {
    std::unique_ptr<Scene> scene;
    std::vector<Rigidbody*> bodies;
    std::vector<Vec3> homes;
    RewindGroup group;
    uint32_t rng = 777;
    int64_t frames = 0;

    Arena() {
        Time::Reset();
        Time::fixedDeltaTime = kStep;
        scene = std::make_unique<Scene>();
        scene->AddSystem<PhysicsWorld>();
        GameObject* ground = scene->Create("island");
        ground->transform().localPosition = Vec3(0.f, -0.5f, 0.f);
        auto* platform = ground->AddComponent<CylinderCollider>();
        platform->radius = 7.f;
        platform->height = 1.f;
        for (int i = 0; i < 12; ++i) {
            GameObject* g = scene->Create("piece");
            g->transform().localPosition = Vec3(-3.f + float(i % 6) * 1.2f, 0.15f, i < 6 ? -2.f : 2.f);
            auto* rb = g->AddComponent<Rigidbody>();
            auto* c = g->AddComponent<CylinderCollider>();
            c->radius = 0.35f;
            c->height = 0.3f;
            Add(g, rb);
        }
        for (int i = 0; i < 2; ++i) {
            GameObject* g = scene->Create("slider");
            g->transform().localPosition = Vec3(-3.f + 6.f * float(i), 0.3f, i == 0 ? -4.f : 4.f);
            auto* rb = g->AddComponent<Rigidbody>();
            rb->isKinematic = true;
            rb->useGravity = false;
            g->AddComponent<BoxCollider>()->size = Vec3(0.8f, 0.6f, 0.4f);
            auto* drive = g->AddComponent<Driver>();
            drive->rewind = g->AddComponent<Rewindable>();
            drive->rewind->SetPhaseSource(drive, drive);
        }
        {
            GameObject* holder = scene->Create("spinner");
            holder->transform().localPosition = Vec3(0.f, 0.3f, 0.f);
            auto* drive = holder->AddComponent<Driver>();
            drive->spin = true;
            drive->rewind = holder->AddComponent<Rewindable>();
            GameObject* arm = scene->Create("arm", &holder->transform());
            arm->transform().localPosition = Vec3(1.2f, 0.f, 0.f);
            auto* rb = arm->AddComponent<Rigidbody>();
            rb->isKinematic = true;
            rb->useGravity = false;
            arm->AddComponent<BoxCollider>()->size = Vec3(1.4f, 0.3f, 0.2f);
        }
        {
            GameObject* g = scene->Create("box");
            g->transform().localPosition = Vec3(5.f, 0.4f, 0.f);
            auto* rb = g->AddComponent<Rigidbody>();
            rb->mass = 5;
            g->AddComponent<BoxCollider>()->size = Vec3(1.2f, 0.8f, 0.4f);
            Add(g, rb);
        }
        for (int i = 0; i < 50; ++i) Frame();
        group.Refresh(*scene);
    }
    void Add(GameObject* g, Rigidbody* rb) {
        g->AddComponent<Rewindable>();
        bodies.push_back(rb);
        homes.push_back(g->transform().localPosition);
    }
    float Noise() {
        rng = rng * 1664525u + 1013904223u;
        return float(rng >> 8) / float(1u << 24) * 2.f - 1.f;
    }
    void Frame() {
        if (++frames % 25 == 0) {
            for (size_t i = 0; i < bodies.size(); ++i) {
                Rigidbody* rb = bodies[i];
                const Vec3 p = rb->transform().localPosition;
                if (p.y < -0.5f || glm::length(Flat(p)) > 6.5f) {
                    rb->transform().localPosition = homes[i];
                    rb->transform().localRotation = QuatIdentity();
                    rb->SetVelocity(Vec3(0.f));
                }
                rb->AddForce(Vec3(2.f * Noise(), 0.f, 2.f * Noise()), ForceMode::VelocityChange);
            }
        }
        for (Rigidbody* rb : bodies) rb->WakeUp();
        scene->Frame(kStep);
    }
};

void BM_MatchStep(benchmark::State& state) {
    Arena arena;
    const bool recording = state.range(0) != 0;
    if (recording) arena.group.StartRecord();
    for (auto _ : state) arena.Frame();
    state.counters["ring_bytes"] = double(arena.group.bufferBytes());
    state.counters["bodies"] = double(arena.group.liveCount());
    state.SetLabel(recording ? "recording" : "idle");
}
BENCHMARK(BM_MatchStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

// The rewind itself: every body played back along its samples, one frame at a time.
void BM_RewindFrame(benchmark::State& state) {
    Arena arena;
    arena.group.StartRecord();
    for (int i = 0; i < 250; ++i) arena.Frame();
    arena.group.SetRewindSpeed(0.001f);  // stays inside the samples for the whole run
    arena.group.StartRewind();
    for (auto _ : state) arena.scene->Frame(kStep);
    arena.group.StopRewind();
}
BENCHMARK(BM_RewindFrame)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

}  // namespace
