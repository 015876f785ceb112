#pragma once
// A look-ahead peak limiter for the master output: whatever comes in, no sample leaves
// above `ceiling`, and the gain moves smoothly (no clipping, no clicks). The gain for a
// sample is the smallest the next `lookahead` samples need, averaged over that window,
// which provably never lets a peak through; it then recovers with `release`.
// Output is delayed by latency() frames.

#include <vector>

namespace pf::audio {

class Limiter {
  public:
    explicit Limiter(int sampleRate, float ceiling = 0.98f, float lookaheadSeconds = 0.001f,
                     float releaseSeconds = 0.08f);

    // Limits a stereo block in place.
    void Process(float* left, float* right, int frames);
    int latency() const { return window_ - 1; }
    float ceiling() const { return ceiling_; }
    // The lowest gain applied since the last call (1 when nothing was limited).
    float TakeLowestGain();

  private:
    float ceiling_;
    int window_;
    float release_;
    // The delay line for both channels.
    std::vector<float> delayL_, delayR_;
    // The sliding minimum of the gains needed, as a ring of (position, gain) pairs.
    std::vector<long long> minPos_;
    std::vector<float> minGain_;
    int minHead_ = 0, minSize_ = 0;
    // The moving average of the held gain.
    std::vector<float> held_;
    double sum_;
    float last_ = 1;
    long long n_ = 0;
    float lowest_ = 1;
};

}  // namespace pf::audio
