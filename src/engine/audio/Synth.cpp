#include "engine/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace pf::audio {

namespace {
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

// sin(2 pi p) for p in [0, 1): folded onto a quarter wave and a ninth-order series, within
// 4e-6 of the library's and several times cheaper, which start-up synthesis needs.
float Sin01(float p) {
    float q = p - 0.5f;  // sin(2 pi p) = -sin(2 pi q)
    if (q > 0.25f) q = 0.5f - q;
    if (q < -0.25f) q = -0.5f - q;
    const float x = q * 6.28318530718f;
    const float x2 = x * x;
    return -x * (1.f + x2 * (-1.f / 6 + x2 * (1.f / 120 + x2 * (-1.f / 5040 + x2 * (1.f / 362880)))));
}
}  // namespace

float Oscillator::Next(float hz, int rate) {
    return Step(std::clamp(hz / float(rate), 0.f, 0.5f));
}

float Oscillator::Step(float dt) {
    float v = 0;
    switch (wave_) {
        case Wave::Sine:
            v = Sin01(phase_);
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
    // dt is under 1: one subtraction wraps it, cheaper than a floor.
    phase_ += dt;
    if (phase_ >= 1.f) phase_ -= 1.f;
    if (phase_ < 0.f) phase_ += 1.f;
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
    if (fc != fc_) {
        fc_ = fc;
        g_ = std::tan(kPi * fc / float(rate));
        k_ = 1.f / std::max(q_, 0.05f);
        a1_ = 1.f / (1.f + g_ * (g_ + k_));
    }
    const float g = g_, k = k_, a1 = a1_;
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
// Envelopes and glides change slowly next to the wave: they are worked out every kControl
// frames and drawn straight between, which keeps start-up synthesis cheap.
constexpr int kControl = 32;

// Calls `sample(i, control(t))` for every frame the envelope covers and adds the result
// into the clip; `control` gives the slowly changing values at a time.
template <class C, class F>
void Render(AudioClip& clip, double start, float length, bool wrap, C&& control, F&& sample) {
    const int rate = clip.sampleRate();
    const long n = long(clip.frames());
    if (n == 0 || rate <= 0) return;
    const long count = long(std::ceil(double(length) * rate));
    long at = long(std::lround(start * rate));
    if (wrap) at = ((at % n) + n) % n;
    float* out = clip.data();
    auto a = control(0.f);
    for (long block = 0; block < count; block += kControl) {
        const auto b = control(float(block + kControl) / float(rate));
        const long end = std::min(count, block + kControl);
        for (long i = block; i < end; ++i, ++at) {
            if (at >= n) {
                if (!wrap) return;
                at = 0;
            }
            const float k = float(i - block) * (1.f / kControl);
            if (at >= 0) out[at] += sample(a, b, k);
        }
        a = b;
    }
}

struct ToneControl {
    float hz, env;
};
}  // namespace

void AddTone(AudioClip& clip, double start, const ToneSpec& s, bool wrap) {
    const int rate = clip.sampleRate();
    Oscillator osc(s.wave);
    Oscillator mod(Wave::Sine);
    Oscillator vib(Wave::Sine);
    Filter lp(FilterMode::LowPass, 0.707f);
    auto control = [&s](float t) { return ToneControl{s.pitch.At(t), s.env.At(t)}; };
    const float vibDepth = s.vibratoCents / 1200.f * 0.6931472f;  // as a natural log of the ratio
    const float inv = 1.f / float(rate);
    const float vibDt = s.vibratoHz * inv;
    Render(clip, start, s.env.Length(), wrap, control, [&](ToneControl a, ToneControl b, float k) {
        float dt = (a.hz + (b.hz - a.hz) * k) * inv;
        const float e = a.env + (b.env - a.env) * k;
        if (s.vibratoHz > 0) dt *= 1.f + vibDepth * vib.Step(vibDt);
        if (s.fmRatio > 0) dt *= 1.f + s.fmIndex * e * mod.Step(std::min(dt * s.fmRatio, 0.5f)) * 0.5f;
        float v = osc.Step(std::clamp(dt, 0.f, 0.5f));
        if (s.lowPassHz > 0) v = lp.Next(v, s.lowPassHz, rate);
        return v * e * s.gain;
    });
}

void AddNoise(AudioClip& clip, double start, const NoiseSpec& s, bool wrap) {
    const int rate = clip.sampleRate();
    Noise noise(s.seed, s.color);
    Filter f(s.mode, s.q);
    auto control = [&s](float t) { return ToneControl{s.cutoff.At(t), s.env.At(t)}; };
    // The cutoff moves a step each control block: its coefficients are worked out there.
    Render(clip, start, s.env.Length(), wrap, control, [&](ToneControl a, ToneControl b, float k) {
        const float e = a.env + (b.env - a.env) * k;
        return f.Next(noise.Next(), a.hz, rate) * e * s.gain;
    });
}

void AddClip(AudioClip& clip, double start, const AudioClip& part, float gain, bool wrap) {
    const long n = long(clip.frames());
    if (n == 0) return;
    long at = long(std::lround(start * clip.sampleRate()));
    if (wrap) at = ((at % n) + n) % n;
    const float* src = part.data();
    float* out = clip.data();
    for (long i = 0, count = long(part.frames()); i < count;) {
        if (at >= n) {
            if (!wrap) return;
            at = 0;
        }
        // Straight runs up to the clip's end: a loop the compiler can vectorise.
        const long run = std::min(count - i, n - at);
        if (at >= 0)
            for (long j = 0; j < run; ++j) out[at + j] += src[i + j] * gain;
        i += run;
        at += run;
    }
}

AudioClip Upsample2x(const AudioClip& in) {
    // 32 taps a new sample (Blackman window): the band's images fall some 70 dB.
    constexpr int kSide = 16;
    static const std::array<float, 2 * kSide> taps = [] {
        std::array<float, 2 * kSide> w{};
        double sum = 0;
        for (int j = 0; j < 2 * kSide; ++j) {
            const double x = double(j - kSide) + 0.5;
            const double u = (double(j) + 0.5) / (2.0 * kSide);
            const double window =
                0.42 - 0.5 * std::cos(2 * std::numbers::pi * u) + 0.08 * std::cos(4 * std::numbers::pi * u);
            w[size_t(j)] = float(std::sin(std::numbers::pi * x) / (std::numbers::pi * x) * window);
            sum += w[size_t(j)];
        }
        for (float& v : w) v = float(v / sum);
        return w;
    }();
    const long n = long(in.frames());
    AudioClip out(in.sampleRate() * 2, double(n) / in.sampleRate());
    if (n == 0) return out;
    const float* x = in.data();
    auto at = [&](long i) {
        if (in.loopable) return x[((i % n) + n) % n];
        return i >= 0 && i < n ? x[i] : 0.f;
    };
    // The new samples, between each pair: tap by tap over the whole clip, which the
    // compiler turns into wide vector arithmetic; the ends, where the taps run past the
    // clip, one at a time.
    std::vector<float> odd(size_t(n), 0.f);
    const long lo = kSide - 1, hi = n - kSide;
    for (int j = 0; j < 2 * kSide; ++j) {
        const float w = taps[size_t(j)];
        const float* src = x + (j - kSide + 1);
        for (long i = lo; i < hi; ++i) odd[size_t(i)] += w * src[i];
    }
    for (long i = 0; i < n; ++i) {
        if (i >= lo && i < hi) continue;
        float v = 0;
        for (int j = 0; j < 2 * kSide; ++j) v += taps[size_t(j)] * at(i + j - kSide + 1);
        odd[size_t(i)] = v;
    }
    for (long i = 0; i < n; ++i) {
        out[size_t(2 * i)] = x[i];
        out[size_t(2 * i + 1)] = odd[size_t(i)];
    }
    out.loopable = in.loopable;
    out.Finish();
    return out;
}

void Saturate(AudioClip& clip, float drive) {
    if (drive <= 0) return;
    const float norm = 1.f / std::tanh(drive);
    for (size_t i = 0; i < clip.frames(); ++i) clip[i] = std::tanh(clip[i] * drive) * norm;
}

AudioClip MakeLoop(const AudioClip& source, double loopSeconds, double crossfadeSeconds) {
    const int rate = source.sampleRate();
    const size_t L = std::min(source.frames(), size_t(std::lround(loopSeconds * rate)));
    const size_t X = std::min(source.frames() - L, size_t(std::lround(crossfadeSeconds * rate)));
    AudioClip out(rate, double(L) / rate);
    for (size_t i = 0; i < L; ++i) out[i] = source[i];
    // The head fades in over the tail that ran past the loop's end: the last frame then
    // runs on into the first as it did in the source.
    for (size_t i = 0; i < X; ++i) {
        const float k = float(i) / float(X);
        out[i] = source[i] * std::sqrt(k) + source[L + i] * std::sqrt(1.f - k);
    }
    out.loopable = true;
    out.Finish();
    return out;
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
