#pragma once
// Loads scenes by build index (0 start-up loader, 1 game, 2 first-run tutorial):
// every object except the survivors is destroyed, then the index's builder runs.
// A load asked for during a frame happens at the end of that frame.
//
// A scene may be built in steps, one per frame, so a loader drawn meanwhile shows the
// real progress of its load: the old objects go and the first step runs at the first
// Update, each later Update runs the next step, and progress reports the share done.

#include <functional>
#include <map>
#include <vector>

namespace pf {

class Scene;

class SceneManager {
  public:
    // progress(0..1) lets a loader screen fill its bar.
    using Builder = std::function<void(Scene&, const std::function<void(float)>& progress)>;

    explicit SceneManager(Scene& scene) : scene_(scene) {}

    void Register(int buildIndex, Builder builder) { builders_[buildIndex] = {std::move(builder)}; }
    // The steps of a scene built over several frames, in order.
    void RegisterSteps(int buildIndex, std::vector<Builder> steps) {
        builders_[buildIndex] = std::move(steps);
    }
    bool Has(int buildIndex) const { return builders_.count(buildIndex) != 0; }
    // Queues the load; returns false for an unknown index.
    bool LoadScene(int buildIndex, std::function<void(float)> progress = {});
    int activeSceneIndex() const { return active_; }
    // A load has begun and not all its steps have run yet.
    bool loading() const { return building_ >= 0; }
    // Runs a queued load or the next step of one; the frame loop calls this after each frame.
    void Update();

  private:
    Scene& scene_;
    std::map<int, std::vector<Builder>> builders_;
    int active_ = -1;
    int pending_ = -1;
    std::function<void(float)> progress_;
    int building_ = -1;  // index whose steps are running
    size_t step_ = 0;
    std::function<void(float)> buildProgress_;
};

}  // namespace pf
