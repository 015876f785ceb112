/*
 * Creates a silent clip for callers to fill, then measures it: Finish builds the table of
 * remaining peaks that PeakFrom looks up, so it has to run again after samples change, as
 * Normalize does for itself.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace pf::audio {

AudioClip::AudioClip(int sampleRate, double seconds)
    : rate_(sampleRate), samples_(size_t(std::max(0.0, std::ceil(seconds * sampleRate))), 0.f) {}

void AudioClip::Finish() {
    const size_t blocks = (samples_.size() + kPeakBlock - 1) / kPeakBlock;
    tailPeaks_.assign(blocks, 0.f);
    float running = 0;
    // Going backwards lets one running maximum serve each block: 600 frames make 3 blocks, and
    // block 0, visited last, ends with the whole clip's peak.
    for (size_t b = blocks; b-- > 0;) {
        const size_t end = std::min(samples_.size(), (b + 1) * kPeakBlock);
        for (size_t i = b * kPeakBlock; i < end; ++i) running = std::max(running, std::fabs(samples_[i]));
        tailPeaks_[b] = running;
    }
    peak_ = running;
}

float AudioClip::PeakFrom(double frame) const {
    if (loopable) return peak_;
    if (frame < 0) frame = 0;
    const size_t b = size_t(frame) / kPeakBlock;
    return b < tailPeaks_.size() ? tailPeaks_[b] : 0.f;
}

void AudioClip::Normalize(float target) {
    float p = 0;
    for (float s : samples_) p = std::max(p, std::fabs(s));
    if (p <= 0) return;
    const float k = target / p;
    for (float& s : samples_) s *= k;
    Finish();
}

}  // namespace pf::audio
