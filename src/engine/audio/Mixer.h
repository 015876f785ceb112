#pragma once
// The mixer: voices playing clips (one-shot or looping) with their own gain, pan and
// pitch, summed into the effects and music buses, then the master gain and a limiter.
//
// Two threads use it: the game calls the control operations (Play, Stop, Set...), which
// only queue a command and return at once; the output (the audio device's callback, or a
// test) calls Render, which applies the queued commands and then mixes. Every change of
// gain, pitch, pan or time scale is ramped over a few milliseconds, so none clicks.
//
// At most `voiceLimit` voices sound at once; starting another drops the quietest of them
// (judged by gain times the loudest part still to play), which may be the new one itself.
//
// Game time: a voice that follows game time plays slower and lower in slow motion and
// stops (holding its place) while game time is frozen; one that pauses only stops when
// frozen; a real-time voice ignores both (menus, the music).

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Limiter.h"

namespace pf::audio {

enum class Bus : uint8_t { Effects = 0, Music = 1 };
inline constexpr int kBusCount = 2;

enum class TimeFollow : uint8_t { Game, PauseOnly, Real };

using VoiceId = uint32_t;  // 0 is no voice

struct VoiceParams {
    float gain = 1;
    float pan = 0;    // -1 left .. 1 right, equal power
    float pitch = 1;  // playback rate; 2 is an octave up
    Bus bus = Bus::Effects;
    bool loop = false;
    TimeFollow time = TimeFollow::Game;
    float fadeIn = 0;  // seconds
};

struct MixerSettings {
    int sampleRate = 48000;
    int voiceLimit = 32;
    float ceiling = 0.98f;  // the limiter's: just under full scale
};

class Mixer {
  public:
    explicit Mixer(MixerSettings settings = {});
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // [Control: any one thread]
    VoiceId Play(std::shared_ptr<const AudioClip> clip, const VoiceParams& params);
    void Stop(VoiceId voice, float fadeSeconds = 0.01f);
    void SetGain(VoiceId voice, float gain, float seconds = 0.01f);
    void SetPitch(VoiceId voice, float pitch, float seconds = 0.01f);
    // Stops every voice of a bus (a scene change cutting its music, say).
    void StopBus(Bus bus, float fadeSeconds = 0.05f);
    void SetBusGain(Bus bus, float gain, float seconds = 0.005f);
    void SetMasterGain(float gain, float seconds = 0.005f);
    // Lowers a bus to `level` over `attack`, keeps it there `hold` seconds, brings it back
    // over `release`. A new duck replaces the one under way.
    void Duck(Bus bus, float level, float attack, float hold, float release);
    // The game's time scale: 1 normal, below 1 slow motion, 0 frozen.
    void SetGameTimeScale(float scale);

    // [Output: one thread]
    // Interleaved stereo (left, right), `frames` frames.
    void Render(float* stereo, int frames);

    // [Any thread: as of the last Render]
    int sampleRate() const { return settings_.sampleRate; }
    int voiceLimit() const { return settings_.voiceLimit; }
    int sounding() const { return sounding_.load(std::memory_order_relaxed); }
    // Voices dropped by the voice limit, new ones and stolen ones together.
    int dropped() const { return dropped_.load(std::memory_order_relaxed); }
    bool IsSounding(VoiceId voice) const;
    int latencyFrames() const { return limiter_.latency(); }

  private:
    struct Command {
        enum Kind : uint8_t { Play, Stop, Gain, Pitch, StopBus, BusGain, Master, Duck, TimeScale } kind;
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        VoiceParams params;
        float a = 0, b = 0, c = 0, d = 0;
        int bus = 0;
    };
    struct Ramp {
        float value = 1, target = 1, step = 0;
        void To(float t, float seconds, int rate);
        // The value after `n` more samples.
        float Advance(int n);
    };
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        VoiceParams params;
        double position = 0;
        Ramp gain, pitch;
        bool stopping = false;  // fading out to its end
        uint64_t started = 0;
    };
    struct BusState {
        Ramp gain;
        // Duck: attack to `level`, hold, release back to 1.
        Ramp duck;
        float duckHold = 0, duckRelease = 0, duckLevel = 1;
        int duckStage = 0;  // 0 none, 1 attack, 2 hold, 3 release
    };

    void Push(Command c);
    void Apply(Command& c);
    void StartVoice(Command& c);
    Voice* Find(VoiceId id);
    void MixVoice(Voice& v, int frames, float timeFrom, float timeTo, float pauseFrom, float pauseTo);
    void AdvanceDuck(BusState& b, int frames);

    MixerSettings settings_;
    std::atomic<VoiceId> nextId_{1};
    std::mutex queueMutex_;
    std::vector<Command> queue_, applying_;

    // Owned by the output thread.
    std::vector<Voice> voices_;  // the limit's voices plus as many fading out after a steal
    BusState buses_[kBusCount];
    Ramp master_;
    float timeScale_ = 1, timeTarget_ = 1;
    float pause_ = 1;
    uint64_t startCount_ = 0;
    std::vector<float> busL_[kBusCount], busR_[kBusCount];
    std::vector<float> outL_, outR_;
    Limiter limiter_;

    std::atomic<int> sounding_{0};
    std::atomic<int> dropped_{0};
    std::unique_ptr<std::atomic<VoiceId>[]> listed_;  // per slot: the id sounding after the last render
};

}  // namespace pf::audio
