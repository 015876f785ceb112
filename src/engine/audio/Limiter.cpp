#include "engine/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace pf::audio {

Limiter::Limiter(int sampleRate, float ceiling, float lookaheadSeconds, float releaseSeconds)
    : ceiling_(ceiling),
      window_(std::max(2, int(std::lround(lookaheadSeconds * sampleRate)))),
      release_(1.f - std::exp(-1.f / (std::max(releaseSeconds, 1e-3f) * float(sampleRate)))),
      delayL_(size_t(window_), 0.f),
      delayR_(size_t(window_), 0.f),
      minPos_(size_t(window_) + 1, 0),
      minGain_(size_t(window_) + 1, 1.f),
      held_(size_t(window_), 1.f),
      sum_(double(window_)) {}

void Limiter::Process(float* left, float* right, int frames) {
    const int cap = window_ + 1;
    for (int i = 0; i < frames; ++i, ++n_) {
        const float peak = std::max(std::fabs(left[i]), std::fabs(right[i]));
        const float need = peak > ceiling_ ? ceiling_ / peak : 1.f;
        // The window's minimum: drop the larger gains behind the new one, and the one
        // that left the window in front.
        while (minSize_ > 0 && minGain_[size_t((minHead_ + minSize_ - 1) % cap)] >= need) --minSize_;
        const int tail = (minHead_ + minSize_) % cap;
        minPos_[size_t(tail)] = n_;
        minGain_[size_t(tail)] = need;
        ++minSize_;
        while (minPos_[size_t(minHead_)] <= n_ - window_) {
            minHead_ = (minHead_ + 1) % cap;
            --minSize_;
        }
        const float windowMin = minGain_[size_t(minHead_)];
        const float g = std::min(windowMin, last_ + (1.f - last_) * release_);
        last_ = g;
        const size_t slot = size_t(n_ % window_);
        sum_ += double(g) - double(held_[slot]);
        held_[slot] = g;
        const float applied = std::min(1.f, float(sum_ / double(window_)));
        lowest_ = std::min(lowest_, applied);

        // The sample `window_ - 1` frames back meets the gain that planned for it.
        delayL_[slot] = left[i];
        delayR_[slot] = right[i];
        const size_t out = size_t((n_ + 1) % window_);
        left[i] = delayL_[out] * applied;
        right[i] = delayR_[out] * applied;
    }
    // Rounding in the running sum must not creep: start it again from the held values.
    double exact = 0;
    for (float h : held_) exact += h;
    sum_ = exact;
}

float Limiter::TakeLowestGain() {
    const float l = lowest_;
    lowest_ = 1;
    return l;
}

}  // namespace pf::audio
