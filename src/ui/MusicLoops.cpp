/*
 * Renders two four-bar loops into audio clips. Home and Match each walk through four chords bar by
 * bar and place their voices on a Loop by beat. Tone and Noise get each sound from the cache in
 * Note, rendered at gain 1, and mix it into the clip at its time and loudness. Finish sets the
 * final level and moves the clip out, so it has to be the last call on a Loop.
 */
#include "ui/MusicLoops.h"

#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "engine/audio/Synth.h"

namespace pf {

using namespace audio;

namespace {

// Equal temperament with note 69 at 440 Hz; 12 notes up doubles the frequency, so 81 gives 880 and
// 57 gives 220.
float Midi(float note) {
    return 440.f * std::exp2((note - 69.f) / 12.f);
}

struct Chord {
    float root;      // bass note
    float tones[3];  // the pad's voicing
};

// A loop of four bars in 4/4; `beat` in seconds.
// Notes repeat (the bass's root, a pad tone in two chords, every hat): each different one
// is rendered once and placed wherever it plays, which keeps start-up cheap.
struct Loop {
    AudioClip clip;
    double beat;
    // Keyed by the sound's parameters, compared exactly. A std::map keeps its elements in place,
    // so a reference returned by Note stays valid after later insertions.
    std::map<std::vector<float>, AudioClip> notes;
    // Four bars of four beats: 100 bpm gives a beat of 0.6 s and a clip of 9.6 s.
    Loop(double bpm) : clip(MusicLoops::kSampleRate, 16 * 60.0 / bpm), beat(60.0 / bpm) {}

    // Runs render only on a miss, and before returning, so callers may capture their spec by
    // reference.
    const AudioClip& Note(std::vector<float> key, float seconds,
                          const std::function<void(AudioClip&)>& render) {
        auto it = notes.find(key);
        if (it != notes.end()) return it->second;
        AudioClip note(clip.sampleRate(), seconds);
        render(note);
        return notes.emplace(std::move(key), std::move(note)).first->second;
    }
    void Tone(double beats, ToneSpec s) {
        // Gain is kept out of the key and applied when mixing, so one sound at two loudnesses
        // would share a single rendering.
        const float gain = s.gain;
        s.gain = 1;
        const Envelope& e = s.env;
        // A spec field that changes the sound has to be listed here, or two different notes would
        // share the clip of whichever came first. The leading 0 marks a tone; Noise uses 1.
        const std::vector<float> key = {0,          float(s.wave), s.pitch.from, s.pitch.to,  s.pitch.seconds,
                                        e.attack,   e.hold,        e.decay,      e.sustain,   e.gate,
                                        e.release,  s.fmRatio,     s.fmIndex,    s.vibratoHz, s.vibratoCents,
                                        s.lowPassHz};
        const AudioClip& note = Note(key, e.Length(), [&s](AudioClip& c) { AddTone(c, 0, s); });
        // The position turns from beats into seconds here. Match's last bell starts at beat 15.5,
        // which is 9.3 s into a 9.6 s loop, so its ring needs the wrap to carry on at the start.
        AddClip(clip, beats * beat, note, gain, true);
    }
    void Noise(double beats, NoiseSpec s) {
        const float gain = s.gain;
        s.gain = 1;
        const Envelope& e = s.env;
        // The seed is part of the key, so each seed gets its own noise clip.
        const std::vector<float> key = {1,           float(s.color),   float(s.mode), s.cutoff.from,
                                        s.cutoff.to, s.cutoff.seconds, s.q,           e.attack,
                                        e.hold,      e.decay,          e.sustain,     e.gate,
                                        e.release,   float(s.seed)};
        const AudioClip& note = Note(key, e.Length(), [&s](AudioClip& c) { AddNoise(c, 0, s); });
        AddClip(clip, beats * beat, note, gain, true);
    }
    std::shared_ptr<const AudioClip> Finish(float peak) {
        clip.loopable = true;
        // Overlapping voices add up, so the level is set after mixing; the gains in Home and Match
        // only balance the voices against each other.
        clip.Normalize(peak);
        return std::make_shared<const AudioClip>(std::move(clip));
    }
};

}  // namespace

std::shared_ptr<const AudioClip> MusicLoops::Home() {
    // C major, I - vi - IV - V, unhurried: a soft pad, a round bass on one and three, a
    // kalimba picking the chord in eighths with rests, a faint shaker.
    Loop l(88);
    const Chord chords[4] = {{48, {60, 64, 67}}, {45, {60, 64, 69}}, {41, {60, 65, 69}}, {43, {59, 62, 67}}};
    const int pick[8] = {0, 2, 1, -1, 2, 1, 0, -1};  // chord tone an octave up, -1 rests
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& c = chords[bar];
        const double at = bar * 4.0;
        // The loop holds twelve pad notes but only seven different pitches, so seven are rendered.
        // Their length is multiplied by l.beat because envelopes take seconds, while positions are
        // in beats.
        for (float n : c.tones)
            l.Tone(at, {.wave = Wave::Triangle,
                        .pitch = {Midi(n), Midi(n), 0},
                        .env = Envelope::Note(0.35f, float(l.beat * 3.8), 0.6f, 0.85f, 0.8f),
                        .gain = 0.16f});
        for (double b : {0.0, 2.0})
            l.Tone(at + b, {.wave = Wave::Sine,
                            .pitch = {Midi(c.root), Midi(c.root), 0},
                            .env = Envelope::Note(0.01f, float(l.beat * 1.5), 0.25f, 0.7f, 0.6f),
                            .gain = 0.5f});
        for (int e = 0; e < 8; ++e) {
            // Has to come before the lookup below, where -1 would index outside tones.
            if (pick[e] < 0) continue;
            // The first bar plays 72, 79, 76, rest, 79, 76, 72, rest.
            const float n = c.tones[pick[e]] + 12.f;
            l.Tone(at + e * 0.5, {.wave = Wave::Sine,
                                  .pitch = {Midi(n), Midi(n), 0},
                                  .env = Envelope::Hit(0.002f, 0.5f),
                                  .gain = 0.22f,
                                  .fmRatio = 3.f,
                                  .fmIndex = 0.6f});
        }
        // Falls on the off-beats 0.5, 1.5, 2.5 and 3.5. The two alternating seeds make
        // neighbouring hits differ at the cost of just two renderings.
        for (int e = 0; e < 4; ++e)
            l.Noise(at + e + 0.5, {.mode = FilterMode::HighPass,
                                   .cutoff = {6000, 6000, 0},
                                   .q = 0.7f,
                                   .env = Envelope::Hit(0.005f, 0.05f),
                                   .gain = 0.05f,
                                   .seed = uint32_t(100 + e % 2)});
    }
    return l.Finish(0.7f);
}

std::shared_ptr<const AudioClip> MusicLoops::Match() {
    // A minor, i - VI - III - VII, walking pace: a plucked bass in eighths, a soft kick on
    // one and three, ticking hats, a low pad and a bell answering at each bar's end.
    Loop l(100);
    const Chord chords[4] = {{45, {57, 60, 64}}, {41, {57, 60, 65}}, {48, {55, 60, 64}}, {43, {55, 59, 62}}};
    // Each pair consists of tones of its bar's chord raised by one or two octaves: in the first
    // bar 64 and 60 become 76 and 72. A changed chord therefore needs a matching pair here.
    const float answer[4][2] = {{76, 72}, {77, 72}, {79, 76}, {74, 71}};
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& c = chords[bar];
        const double at = bar * 4.0;
        for (float n : c.tones)
            l.Tone(at, {.wave = Wave::Triangle,
                        .pitch = {Midi(n), Midi(n), 0},
                        .env = Envelope::Note(0.2f, float(l.beat * 3.8), 0.4f, 0.8f, 0.8f),
                        .gain = 0.1f});
        for (int e = 0; e < 8; ++e) {
            // The fourth and eighth notes jump up an octave, so the first bar plays 45, 45, 45, 57
            // twice.
            const float n = c.root + (e % 4 == 3 ? 12.f : 0.f);
            l.Tone(at + e * 0.5, {.wave = Wave::Saw,
                                  .pitch = {Midi(n), Midi(n), 0},
                                  .env = Envelope::Hit(0.003f, 0.28f),
                                  .gain = 0.3f,
                                  .lowPassHz = 650});
        }
        // These pitches are in Hz, not note numbers; the quick fall from 110 to 45 within 0.08 s
        // gives the kick its thump.
        for (double b : {0.0, 2.0})
            l.Tone(at + b, {.wave = Wave::Sine,
                            .pitch = {110, 45, 0.08f},
                            .env = Envelope::Hit(0.002f, 0.3f),
                            .gain = 0.6f});
        // The quarter-beat shift puts the hats between the bass notes, at 0.25, 0.75 and so on,
        // with every second one louder.
        for (int e = 0; e < 8; ++e)
            l.Noise(at + e * 0.5 + 0.25, {.mode = FilterMode::HighPass,
                                          .cutoff = {7000, 7000, 0},
                                          .q = 0.7f,
                                          .env = Envelope::Hit(0.001f, 0.035f),
                                          .gain = e % 2 ? 0.07f : 0.04f,
                                          .seed = uint32_t(200 + e % 2)});
        // Beats count from 0, so the two bell notes at 3.0 and 3.5 fill the bar's last beat.
        l.Tone(at + 3.0, {.wave = Wave::Sine,
                          .pitch = {Midi(answer[bar][0]), Midi(answer[bar][0]), 0},
                          .env = Envelope::Hit(0.002f, 0.6f),
                          .gain = 0.2f,
                          .fmRatio = 2.f,
                          .fmIndex = 0.8f});
        l.Tone(at + 3.5, {.wave = Wave::Sine,
                          .pitch = {Midi(answer[bar][1]), Midi(answer[bar][1]), 0},
                          .env = Envelope::Hit(0.002f, 0.8f),
                          .gain = 0.2f,
                          .fmRatio = 2.f,
                          .fmIndex = 0.8f});
    }
    return l.Finish(0.7f);
}

}  // namespace pf
