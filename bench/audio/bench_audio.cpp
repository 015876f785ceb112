// Sound, against its goals:
//   BM_MixerSecond        one second of 48 kHz stereo from 32 voices (pitched, panned,
//                         following game time), in the device's 512-frame buffers; its
//                         time is the share of one core the mixer takes: at most 2 %
//                         (20 ms a second);
//   BM_SynthesiseAll      every effect and both music loops made, as at start-up: at most 20 ms;
//   BM_ContactToSound     a hit event through the sound manager to the device callback that
//                         first plays it, on SDL's disk driver (paced like a sound card):
//                         with the contact's frame, at most one frame plus the device buffer.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "match/MatchEvents.h"
#include "ui/GameSounds.h"
#include "ui/MusicLoops.h"
#include "ui/SoundManager.h"

namespace pf {
namespace {

using namespace audio;
using Clock = std::chrono::steady_clock;

void BM_MixerSecond(benchmark::State& state) {
    const GameSounds sounds = GameSounds::Make(48000);
    Mixer m;
    // Loops, so all 32 sound for the whole second: hits, splashes and steps at odd
    // pitches (resampled), the pull, the music at its lower rate.
    const Sfx kinds[] = {Sfx::Hit, Sfx::Splash, Sfx::Step, Sfx::Barrier, Sfx::Coin, Sfx::Release};
    for (int v = 0; v < 31; ++v) {
        VoiceParams p;
        p.gain = 0.5f;
        p.pan = float(v % 7) / 3.f - 1.f;
        p.pitch = 0.7f + 0.03f * float(v);
        p.loop = true;
        m.Play(sounds.Get(kinds[v % 6], v), p);
    }
    VoiceParams music;
    music.bus = Bus::Music;
    music.loop = true;
    m.Play(MusicLoops::Match(), music);
    m.SetGameTimeScale(0.9f);
    std::vector<float> buffer(512 * 2);
    for (auto _ : state) {
        for (int done = 0; done < 48000; done += 512) m.Render(buffer.data(), 512);
        benchmark::DoNotOptimize(buffer.data());
    }
    if (m.sounding() != 32) state.SkipWithError("not every voice sounded");
    state.counters["voices"] = m.sounding();
    // Seconds of CPU per second of sound: the share of one core.
    state.counters["core_share"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixerSecond)->Unit(benchmark::kMillisecond);

// As the game starts: the sound manager makes the effects while two threads make the loops.
void BM_SynthesiseAll(benchmark::State& state) {
    for (auto _ : state) {
        auto mixer = std::make_shared<Mixer>();
        SoundManager sound(mixer);
        benchmark::DoNotOptimize(sound.sounds());
    }
}
BENCHMARK(BM_SynthesiseAll)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The same work on one thread, each part alone: what the three threads share.
void BM_SynthesiseEffects(benchmark::State& state) {
    for (auto _ : state) {
        GameSounds s = GameSounds::Make(48000);
        benchmark::DoNotOptimize(&s);
    }
}
BENCHMARK(BM_SynthesiseEffects)->Unit(benchmark::kMillisecond);

void BM_SynthesiseMusic(benchmark::State& state) {
    for (auto _ : state) {
        auto home = MusicLoops::Home();
        auto match = MusicLoops::Match();
        benchmark::DoNotOptimize(home->data());
        benchmark::DoNotOptimize(match->data());
    }
}
BENCHMARK(BM_SynthesiseMusic)->Unit(benchmark::kMillisecond);

void BM_ContactToSound(benchmark::State& state) {
    // The disk driver sleeps a buffer's time a buffer, as a card drains one.
    setenv("SDL_AUDIODRIVER", "disk", 0);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "pawnfall-bench-audio";
    std::filesystem::create_directories(dir);
    PlayerPrefs::Open(dir);
    Time::Reset();
    auto mixer = std::make_shared<Mixer>();
    AudioDevice device(mixer);
    if (!device.ok()) {
        state.SkipWithError(device.error().c_str());
        PlayerPrefs::Close();
        return;
    }
    SoundManager sound(mixer);
    SoundManager::SetMusicOn(false);
    std::vector<double> delays;
    const nlohmann::json hit = {
        {"a", 1}, {"b", 2}, {"impulse", 5.0}, {"size", {1.0, 1.0}}, {"at", {0, 0, 0}}};
    for (auto _ : state) {
        // Somewhere within a buffer's time, as a frame's contacts fall.
        const auto wait = std::chrono::microseconds(3000 + 1700 * (delays.size() % 7));
        for (Clock::time_point until = Clock::now() + wait; Clock::now() < until;) {
        }
        const int before = mixer->sounding();
        const Clock::time_point t0 = Clock::now();
        MatchEvents::Emit("hit", hit);
        while (mixer->sounding() <= before) {
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        delays.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
        mixer->StopBus(Bus::Effects, 0.001f);
        while (mixer->sounding() > 0) {
        }
    }
    std::sort(delays.begin(), delays.end());
    const double buffer = 1000.0 * device.bufferFrames() / mixer->sampleRate();
    state.counters["buffer_frames"] = device.bufferFrames();
    state.counters["buffer_ms"] = buffer;
    state.counters["to_callback_max_ms"] = delays.back();
    state.counters["to_callback_p50_ms"] = delays[delays.size() / 2];
    // The contact happened during the frame that raised it: up to a frame before.
    state.counters["contact_to_sound_max_ms"] = 1000.0 / 60.0 + delays.back();
    state.counters["bound_ms"] = 1000.0 / 60.0 + buffer;
    PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ContactToSound)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pf
