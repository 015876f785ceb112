#pragma once
// Loads scenes by build index (0 start-up loader, 1 game, 2 first-run tutorial):
// every object except the survivors is destroyed, then the index's builder runs.
// A load asked for during a frame happens at the end of that frame.

#include <functional>
#include <map>

namespace pf {

class Scene;

class SceneManager {
public:
    // progress(0..1) lets a loader screen fill its bar.
    using Builder = std::function<void(Scene&, const std::function<void(float)>& progress)>;

    explicit SceneManager(Scene& scene) : scene_(scene) {}

    void Register(int buildIndex, Builder builder) { builders_[buildIndex] = std::move(builder); }
    bool Has(int buildIndex) const { return builders_.count(buildIndex) != 0; }
    // Queues the load; returns false for an unknown index.
    bool LoadScene(int buildIndex, std::function<void(float)> progress = {});
    int activeSceneIndex() const { return active_; }
    // Runs a queued load; the frame loop calls this after each frame.
    void Update();

private:
    Scene& scene_;
    std::map<int, Builder> builders_;
    int active_ = -1;
    int pending_ = -1;
    std::function<void(float)> progress_;
};

}  // namespace pf
