#pragma once
// Measures taken on rendered sound: peak, loudness, pitch, steps between samples.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/Mixer.h"

namespace pf::audiotest {

// Renders `seconds` of the mixer's interleaved stereo.
inline std::vector<float> RenderSeconds(audio::Mixer& m, double seconds) {
    std::vector<float> out(size_t(std::lround(seconds * m.sampleRate())) * 2);
    m.Render(out.data(), int(out.size() / 2));
    return out;
}

inline float Peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    float p = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

inline double Rms(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i, ++n) sum += double(s[i]) * s[i];
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

// The left channel's frequency from its upward zero crossings.
inline double LeftFrequency(const std::vector<float>& s, int rate) {
    int crossings = 0;
    size_t first = 0, last = 0;
    for (size_t i = 2; i < s.size(); i += 2)
        if (s[i - 2] < 0 && s[i] >= 0) {
            if (!crossings) first = i;
            last = i;
            ++crossings;
        }
    if (crossings < 2) return 0;
    return double(crossings - 1) / (double(last - first) / 2.0 / rate);
}

// The largest jump between neighbouring samples of one channel: a click shows as one.
inline float LargestStep(const std::vector<float>& s) {
    float step = 0;
    for (size_t i = 2; i < s.size(); ++i) step = std::max(step, std::fabs(s[i] - s[i - 2]));
    return step;
}

}  // namespace pf::audiotest
