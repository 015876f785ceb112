#pragma once
// Shared fixture of the core tests: a fresh clock and generator per test, a scene driven
// frame by frame as the game loop drives it, and a component that writes every hook it
// receives into a log.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace pf::test {

inline constexpr float kFrame = 1 / 60.f;

// Logs "<label>.<Hook>" for each hook and runs the matching action when one is set.
// Per-step hooks can be left out of the log so lifetime traces stay short.
class Probe : public Component {
  public:
    Probe(std::vector<std::string>& log, std::string label, bool logSteps = true)
        : label(std::move(label)), logSteps(logSteps), log_(&log) {}

    std::string label;
    bool logSteps;
    int fixedUpdates = 0;
    int updates = 0;
    std::function<void()> onAwake, onEnable, onStart, onFixedUpdate, onUpdate, onLateUpdate, onDisable,
        onDestroy;

    void Awake() override { Hook("Awake", onAwake); }
    void OnEnable() override { Hook("OnEnable", onEnable); }
    void Start() override { Hook("Start", onStart); }
    void FixedUpdate() override {
        ++fixedUpdates;
        Step("FixedUpdate", onFixedUpdate);
    }
    void Update() override {
        ++updates;
        Step("Update", onUpdate);
    }
    void LateUpdate() override { Step("LateUpdate", onLateUpdate); }
    void OnDisable() override { Hook("OnDisable", onDisable); }
    void OnDestroy() override { Hook("OnDestroy", onDestroy); }

    void Note(std::string_view what) { log_->push_back(label + "." + std::string(what)); }

  private:
    void Hook(const char* name, const std::function<void()>& action) {
        Note(name);
        if (action) action();
    }
    void Step(const char* name, const std::function<void()>& action) {
        if (logSteps) Note(name);
        if (action) action();
    }
    std::vector<std::string>* log_;
};

// Counts how many coroutine frames were torn down: a local of this type dies with its frame.
struct FrameGuard {
    int* freed;
    ~FrameGuard() { ++*freed; }
};

class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        Random::InitState(20240611);
    }
    void TearDown() override { Time::timeScale = 1; }

    void Frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) scene.Frame(dt);
    }
    // A fresh object with one logging component.
    Probe* Spawn(const std::string& label, Transform* parent = nullptr, bool logSteps = false) {
        return scene.Create(label, parent)->AddComponent<Probe>(log, label, logSteps);
    }
    // The log lines starting with prefix, in order.
    std::vector<std::string> Lines(std::string_view prefix) const {
        std::vector<std::string> out;
        std::copy_if(log.begin(), log.end(), std::back_inserter(out),
                     [&](const std::string& l) { return l.starts_with(prefix); });
        return out;
    }

    // Declared before the scene: the scene's teardown still logs and frees frames.
    std::vector<std::string> log;
    int freed = 0;
    Scene scene;
};

}  // namespace pf::test
