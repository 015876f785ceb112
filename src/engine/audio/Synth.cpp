#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace pf::audio {

namespace {
constexpr float kTwoPi = 6.28318530718f;
constexpr float kPi = 3.14159265359f;
// exp(-6.9) is 60 dB down: a fall of `seconds` to that level.
constexpr float kLn1000 = 6.9077553f;

// The polyBLEP correction for a step at phase 0 of a waveform advancing `dt` a sample.
float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.f;
    }
    if (t > 1.f - dt) {
        t = (t - 1.f) / dt;
        return t * t + t + t + 1.f;
    }
    return 0.f;
}

float Wrap01(float p) {
    return p - std::floor(p);
}
}  // namespace

float Oscillator::Next(float hz, int rate) {
    const float dt = std::clamp(hz / float(rate), 0.f, 0.5f);
    float v = 0;
    switch (wave_) {
        case Wave::Sine:
            v = std::sin(kTwoPi * phase_);
            break;
        case Wave::Triangle:
            v = 4.f * std::fabs(phase_ - 0.5f) - 1.f;
            break;
        case Wave::Saw:
            v = 2.f * phase_ - 1.f - PolyBlep(phase_, dt);
            break;
        case Wave::Square:
            v = (phase_ < 0.5f ? 1.f : -1.f) + PolyBlep(phase_, dt) - PolyBlep(Wrap01(phase_ + 0.5f), dt);
            break;
    }
    phase_ = Wrap01(phase_ + dt);
    return v;
}

float Sweep::At(float t) const {
    if (seconds <= 0 || t >= seconds) return to;
    const float u = std::max(0.f, t) / seconds;
    if (exponential && from > 0 && to > 0) return from * std::pow(to / from, u);
    return from + (to - from) * u;
}

float Envelope::At(float t) const {
    if (t < 0) return 0;
    auto body = [this](float s) {
        if (s < attack) return attack > 0 ? s / attack : 1.f;
        s -= attack;
        if (s < hold) return 1.f;
        s -= hold;
        const float fall = decay > 0 ? std::exp(-kLn1000 * s / decay) : 0.f;
        return sustain + (1.f - sustain) * fall;
    };
    if (gate < 0 || t < gate) return body(t);
    const float level = body(gate);
    return release > 0 ? level * std::exp(-kLn1000 * (t - gate) / release) : 0.f;
}

float Envelope::Length() const {
    if (gate >= 0) return gate + release;
    return attack + hold + (sustain > 0 ? 3600.f : decay);
}

Noise::Noise(uint32_t seed, NoiseColor color) : state_(seed ? seed : 0x9e3779b9u), color_(color) {}

float Noise::Next() {
    // xorshift32: cheap, and the same sound from the same seed on every machine.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    const float w = float(state_) * (2.f / 4294967296.f) - 1.f;
    switch (color_) {
        case NoiseColor::White:
            return w;
        case NoiseColor::Pink: {
            // A sum of first-order filters close to -3 dB per octave over the audible band.
            b_[0] = 0.99886f * b_[0] + w * 0.0555179f;
            b_[1] = 0.99332f * b_[1] + w * 0.0750759f;
            b_[2] = 0.96900f * b_[2] + w * 0.1538520f;
            b_[3] = 0.86650f * b_[3] + w * 0.3104856f;
            b_[4] = 0.55000f * b_[4] + w * 0.5329522f;
            b_[5] = -0.7616f * b_[5] - w * 0.0168980f;
            const float p = b_[0] + b_[1] + b_[2] + b_[3] + b_[4] + b_[5] + b_[6] + w * 0.5362f;
            b_[6] = w * 0.115926f;
            return p * 0.2f;
        }
        case NoiseColor::Brown:
            b_[0] = std::clamp(b_[0] + w * 0.04f, -1.f, 1.f) * 0.998f;
            return b_[0] * 2.5f;
    }
    return w;
}

float Filter::Next(float x, float cutoffHz, int rate) {
    const float fc = std::clamp(cutoffHz, 10.f, float(rate) * 0.45f);
    const float g = std::tan(kPi * fc / float(rate));
    const float k = 1.f / std::max(q_, 0.05f);
    const float a1 = 1.f / (1.f + g * (g + k));
    const float v3 = x - s2_;
    const float v1 = a1 * s1_ + g * a1 * v3;
    const float v2 = s2_ + g * v1;
    s1_ = 2.f * v1 - s1_;
    s2_ = 2.f * v2 - s2_;
    switch (mode_) {
        case FilterMode::LowPass:
            return v2;
        case FilterMode::BandPass:
            return v1 * k;  // unit gain at the centre
        case FilterMode::HighPass:
            return x - k * v1 - v2;
    }
    return v2;
}

namespace {
// Calls `sample(t)` for every frame the envelope covers and adds the result into the clip.
template <class F>
void Render(AudioClip& clip, double start, float length, bool wrap, F&& sample) {
    const int rate = clip.sampleRate();
    const size_t n = clip.frames();
    if (n == 0 || rate <= 0) return;
    const long first = long(std::lround(start * rate));
    const long count = long(std::ceil(double(length) * rate));
    for (long i = 0; i < count; ++i) {
        long at = first + i;
        if (wrap) {
            at %= long(n);
            if (at < 0) at += long(n);
        } else if (at < 0 || at >= long(n)) {
            if (at >= long(n)) break;
            continue;
        }
        clip[size_t(at)] += sample(float(i) / float(rate));
    }
}
}  // namespace

void AddTone(AudioClip& clip, double start, const ToneSpec& s, bool wrap) {
    const int rate = clip.sampleRate();
    Oscillator osc(s.wave);
    Oscillator mod(Wave::Sine);
    Filter lp(FilterMode::LowPass, 0.707f);
    float vibPhase = 0;
    Render(clip, start, s.env.Length(), wrap, [&](float t) {
        float hz = s.pitch.At(t);
        if (s.vibratoHz > 0) {
            vibPhase = Wrap01(vibPhase + s.vibratoHz / float(rate));
            hz *= std::exp2(s.vibratoCents / 1200.f * std::sin(kTwoPi * vibPhase));
        }
        const float e = s.env.At(t);
        if (s.fmRatio > 0) hz *= 1.f + s.fmIndex * e * mod.Next(hz * s.fmRatio, rate) * 0.5f;
        float v = osc.Next(hz, rate);
        if (s.lowPassHz > 0) v = lp.Next(v, s.lowPassHz, rate);
        return v * e * s.gain;
    });
}

void AddNoise(AudioClip& clip, double start, const NoiseSpec& s, bool wrap) {
    const int rate = clip.sampleRate();
    Noise noise(s.seed, s.color);
    Filter f(s.mode, s.q);
    Render(clip, start, s.env.Length(), wrap,
           [&](float t) { return f.Next(noise.Next(), s.cutoff.At(t), rate) * s.env.At(t) * s.gain; });
}

void Saturate(AudioClip& clip, float drive) {
    if (drive <= 0) return;
    const float norm = 1.f / std::tanh(drive);
    for (size_t i = 0; i < clip.frames(); ++i) clip[i] = std::tanh(clip[i] * drive) * norm;
}

void FadeEnds(AudioClip& clip, float seconds) {
    const size_t n = std::min(clip.frames() / 2, size_t(seconds * float(clip.sampleRate())));
    for (size_t i = 0; i < n; ++i) {
        const float k = float(i) / float(n);
        clip[i] *= k;
        clip[clip.frames() - 1 - i] *= k;
    }
}

}  // namespace pf::audio
