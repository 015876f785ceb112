#pragma once
// Building blocks for sounds made in code: oscillators, noise, envelopes, filters and
// glides, and two helpers that render a tone or a noise burst into a clip. A sound is a
// few of these added together at start-up; nothing here runs while the game plays.
//
//   AudioClip c(48000, 0.3);
//   AddTone(c, 0.0, {.wave = Wave::Sine, .pitch = {880, 440, 0.12f}, .env = Envelope::Hit(0.002f, 0.08f)});
//   AddNoise(c, 0.0, {.mode = FilterMode::BandPass, .cutoff = {3000, 800, 0.1f}, .env = ..., .gain = 0.4f});
//   c.Finish();

#include <cstdint>

#include "engine/audio/AudioClip.h"

namespace pf::audio {

enum class Wave { Sine, Triangle, Square, Saw };

// A phase-running oscillator. Square and saw have band-limited edges (polyBLEP), so high
// notes do not alias into whistles.
class Oscillator {
  public:
    explicit Oscillator(Wave wave = Wave::Sine, float phase = 0) : wave_(wave), phase_(phase) {}
    float Next(float hz, int rate);
    // The same with the phase step (hz / rate, under 0.5) worked out by the caller.
    float Step(float dt);

  private:
    Wave wave_;
    float phase_;  // 0..1
};

// A value moving from `from` to `to` over `seconds`, then holding: exponential for
// pitches and cutoffs (equal steps per octave), linear otherwise.
struct Sweep {
    float from = 440, to = 440;
    float seconds = 0;
    bool exponential = true;
    float At(float t) const;
};

// Linear attack, a hold, an exponential fall to `sustain` (`decay` is the time to fall
// by 60 dB), then at `gate` (when >= 0) an exponential release of `release` seconds.
struct Envelope {
    float attack = 0.002f;
    float hold = 0;
    float decay = 0.2f;
    float sustain = 0;
    float gate = -1;
    float release = 0.05f;

    float At(float t) const;
    // When the envelope has fallen 60 dB below its top for good.
    float Length() const;
    // A struck sound: attack then a fall of `decay` seconds.
    static Envelope Hit(float attack, float decay) { return {attack, 0, decay, 0, -1, 0}; }
    // A held note: attack, level `sustain` until `gate`, release.
    static Envelope Note(float attack, float gate, float release, float sustain = 0.7f, float decay = 0.4f) {
        return {attack, 0, decay, sustain, gate, release};
    }
};

enum class NoiseColor { White, Pink, Brown };

// Seeded noise: white, pink (-3 dB per octave) or brown (-6 dB per octave), about unit
// peak.
class Noise {
  public:
    explicit Noise(uint32_t seed = 1, NoiseColor color = NoiseColor::White);
    float Next();

  private:
    uint32_t state_;
    NoiseColor color_;
    float b_[7] = {};
};

enum class FilterMode { LowPass, HighPass, BandPass };

// A state-variable filter (trapezoidal form): stays stable while its cutoff moves every
// sample, which the swept sounds need.
class Filter {
  public:
    explicit Filter(FilterMode mode = FilterMode::LowPass, float q = 0.707f) : mode_(mode), q_(q) {}
    float Next(float x, float cutoffHz, int rate);

  private:
    FilterMode mode_;
    float q_;
    float s1_ = 0, s2_ = 0;
    float fc_ = -1, g_ = 0, k_ = 1, a1_ = 1;
};

// A tone: an oscillator along a pitch glide, optionally frequency-modulated by a sine at
// `fmRatio` times its pitch (bells and metal; the modulation depth follows the envelope,
// so the attack is the brightest part), with vibrato, shaped by an envelope.
struct ToneSpec {
    Wave wave = Wave::Sine;
    Sweep pitch;
    Envelope env;
    float gain = 1;
    float fmRatio = 0;  // 0: no modulation
    float fmIndex = 0;
    float vibratoHz = 0;
    float vibratoCents = 0;
    float lowPassHz = 0;  // 0: unfiltered
};

// A noise burst through a swept filter.
struct NoiseSpec {
    NoiseColor color = NoiseColor::White;
    FilterMode mode = FilterMode::BandPass;
    Sweep cutoff{2000, 2000, 0};
    float q = 1;
    Envelope env;
    float gain = 1;
    uint32_t seed = 1;
};

// Add into `clip` from `start` seconds for the envelope's length. With `wrap`, what runs
// past the clip's end continues from its start (seamless loops).
void AddTone(AudioClip& clip, double start, const ToneSpec& tone, bool wrap = false);
void AddNoise(AudioClip& clip, double start, const NoiseSpec& noise, bool wrap = false);
// Adds `part` (at the same rate) into `clip` from `start` seconds, scaled by `gain`; with
// `wrap` as above. A note rendered once can so be placed many times.
void AddClip(AudioClip& clip, double start, const AudioClip& part, float gain = 1, bool wrap = false);
// The clip at twice its rate through a windowed-sinc half-band filter: a sound made at
// half rate (half the work) then plays at the full rate with no images of its band above
// it, which playing it resampled would leave. A loop is filtered round its seam.
AudioClip Upsample2x(const AudioClip& clip);
// Soft saturation of the whole clip (warmth, and peaks kept under 1 before normalising).
void Saturate(AudioClip& clip, float drive);
// A seamless loop of `loopSeconds` from a source that runs at least `crossfadeSeconds`
// longer: the overhang is faded into the loop's start.
AudioClip MakeLoop(const AudioClip& source, double loopSeconds, double crossfadeSeconds);
// Short fades at both ends, so a clip never starts or stops on a step.
void FadeEnds(AudioClip& clip, float seconds = 0.002f);

}  // namespace pf::audio
