#include "engine/core/SceneManager.h"

#include "engine/core/Scene.h"

namespace pf {

bool SceneManager::LoadScene(int buildIndex, std::function<void(float)> progress) {
    if (!Has(buildIndex)) return false;
    pending_ = buildIndex;
    progress_ = std::move(progress);
    return true;
}

void SceneManager::Update() {
    if (pending_ < 0) return;
    int index = pending_;
    pending_ = -1;
    auto progress = std::move(progress_);
    auto report = [&](float p) {
        if (progress) progress(p);
    };
    scene_.Clear(true);
    report(0.f);
    builders_[index](scene_, report);
    active_ = index;
    report(1.f);
}

}  // namespace pf
