#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/Scene.h"

namespace pf {

bool SceneManager::LoadScene(int buildIndex, std::function<void(float)> progress) {
    if (!Has(buildIndex)) return false;
    pending_ = buildIndex;
    progress_ = std::move(progress);
    return true;
}

void SceneManager::Update() {
    if (pending_ >= 0) {
        // A new load replaces one still being built.
        building_ = pending_;
        pending_ = -1;
        step_ = 0;
        buildProgress_ = std::move(progress_);
        scene_.Clear(true);
        if (buildProgress_) buildProgress_(0.f);
    } else if (building_ < 0) {
        return;
    }
    const int index = building_;
    const std::vector<Builder>& steps = builders_[index];
    const size_t n = std::max<size_t>(steps.size(), 1);
    auto progress = buildProgress_;
    // Within a step, its share of the bar.
    const size_t at = step_;
    auto report = [&](float p) {
        if (progress) progress((float(at) + std::clamp(p, 0.f, 1.f)) / float(n));
    };
    if (step_ < steps.size()) steps[step_](scene_, report);
    // The step may have queued another load; that one takes over at the next Update.
    if (building_ != index || pending_ >= 0) return;
    ++step_;
    if (step_ < steps.size()) {
        if (progress) progress(float(step_) / float(n));
        return;
    }
    building_ = -1;
    active_ = index;
    if (progress) progress(1.f);
}

}  // namespace pf
