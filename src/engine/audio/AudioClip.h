#pragma once
// A sound held in memory: mono float samples at one sample rate, made once (at start-up)
// and shared by every voice that plays it. The coarse peak table lets the mixer judge how
// loud the rest of a voice will be without reading it.

#include <cstddef>
#include <vector>

namespace pf::audio {

class AudioClip {
  public:
    static constexpr int kPeakBlock = 256;  // frames per entry of the peak table

    AudioClip() = default;
    AudioClip(int sampleRate, double seconds);

    int sampleRate() const { return rate_; }
    size_t frames() const { return samples_.size(); }
    double seconds() const { return rate_ > 0 ? double(samples_.size()) / rate_ : 0.0; }
    float* data() { return samples_.data(); }
    const float* data() const { return samples_.data(); }
    float& operator[](size_t i) { return samples_[i]; }
    float operator[](size_t i) const { return samples_[i]; }

    // A loop plays from its start again after its last frame; its first and last samples
    // must then meet (the music loops wrap their tails round to the start for that).
    bool loopable = false;

    // Call once the samples are final: the peak table, and the whole clip's peak.
    void Finish();
    float peak() const { return peak_; }
    // The loudest sample from `frame` to the end (0 past the end); for a loop, the
    // loudest anywhere.
    float PeakFrom(double frame) const;

    // Scales the clip so its loudest sample is `target` (a silent clip stays silent).
    void Normalize(float target);

  private:
    int rate_ = 0;
    std::vector<float> samples_;
    std::vector<float> tailPeaks_;  // per block: the loudest sample from that block to the end
    float peak_ = 0;
};

}  // namespace pf::audio
