// Frame costs of the engine core: waiting sequences, a scene of idle objects, and object
// creation and destruction churn. Every benchmark drives whole frames through Scene::Frame.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace {

using namespace pf;

constexpr float kFrame = 1 / 60.f;

class Idle : public Component {
  public:
    void Update() override {}
};

Sequence EveryFrame() {
    for (;;) co_await NextFrame();
}

Sequence Forever() {
    for (;;) co_await Wait(1e6f);
}

// All sequences resume in every measured frame and wait again.
void BM_ResumeWaitingSequences(benchmark::State& state) {
    Time::Reset();
    Scene scene;
    Idle* host = scene.Create("host")->AddComponent<Idle>();
    for (int i = 0; i < state.range(0); ++i) host->StartSequence(EveryFrame());
    scene.Frame(kFrame);
    for (auto _ : state) scene.Frame(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ResumeWaitingSequences)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same number of sequences, none of them due: the price of merely waiting.
void BM_PendingSequences(benchmark::State& state) {
    Time::Reset();
    Scene scene;
    Idle* host = scene.Create("host")->AddComponent<Idle>();
    for (int i = 0; i < state.range(0); ++i) host->StartSequence(Forever());
    scene.Frame(kFrame);
    for (auto _ : state) scene.Frame(kFrame);
}
BENCHMARK(BM_PendingSequences)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Goal: at most 50 us per frame for 1,000 objects.
void BM_IdleObjectsFrame(benchmark::State& state) {
    Time::Reset();
    Scene scene;
    for (int i = 0; i < state.range(0); ++i) scene.Create("idle")->AddComponent<Idle>();
    scene.Frame(kFrame);
    for (auto _ : state) scene.Frame(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IdleObjectsFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One frame in which 100 objects (each with a child and a component) are made and
// destroyed, beside a background of idle objects.
void BM_CreateDestroyChurn(benchmark::State& state) {
    Time::Reset();
    Scene scene;
    for (int i = 0; i < state.range(0); ++i) scene.Create("idle")->AddComponent<Idle>();
    scene.Frame(kFrame);
    std::vector<GameObject*> made;
    made.reserve(100);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            GameObject* g = scene.Create("churn");
            g->AddComponent<Idle>();
            scene.Create("child", &g->transform());
            made.push_back(g);
        }
        for (GameObject* g : made) scene.Destroy(g);
        made.clear();
        scene.Frame(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_CreateDestroyChurn)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
