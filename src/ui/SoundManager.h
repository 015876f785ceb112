#pragma once
// The game's sound: hears the match's event stream (and the economy's) and plays what fits
// each event, runs the music, follows game time, and keeps the sound and music settings.
// It is a scene system, so it lives through reloads of the game scene like the scene's
// other systems, and the music carries on across them.
//
//   SoundManager::Attach(scene, mixer);  // once; a null mixer plays nothing but still
//                                        // writes `sound` events to the trace
//
// The settings panel's buttons call the static operations; they work with or without a
// SoundManager, save at once, and reach the mixer's buses at once.

#include <cstdint>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/audio/Mixer.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "ui/GameSounds.h"

namespace pf {

enum class Music { None, Home, Match };

class SoundManager : public SceneSystem {
  public:
    static inline SoundManager* Instance = nullptr;

    // The scene's sound, made on the first call: with a mixer, every sound is synthesised
    // now, or with `background` on threads of its own while the game starts (what is asked
    // to play before it is ready stays silent; the music starts when its loop is made).
    static SoundManager& Attach(Scene& scene, std::shared_ptr<audio::Mixer> mixer, bool background = false);
    explicit SoundManager(std::shared_ptr<audio::Mixer> mixer, bool background = false);
    ~SoundManager() override;
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // [SECTION] Settings panel
    static bool isSoundOn();
    static bool isMusicOn();
    // Saves the setting and mutes or restores its bus within a few milliseconds.
    static void SetSoundOn(bool on);
    static void SetMusicOn(bool on);
    // The panel's toggle buttons.
    static void OnPressedSound() { SetSoundOn(!isSoundOn()); }
    static void OnPressedMusic() { SetMusicOn(!isMusicOn()); }

    // [SECTION] Playing
    // An effect at a gain (0..1) and pitch, panned -1..1; reported as a `sound` event.
    // Nothing plays (and nothing is reported) while sound is off.
    audio::VoiceId Play(Sfx sfx, float gain, float pitch = 1, float pan = 0, int variant = 0);
    // Crossfades to a loop (None fades the music out).
    void PlayMusic(Music which);
    Music music() const { return music_; }

    // The mixing levels of the events, exposed for tests and tuning.
    static float HitGain(double impulse);
    static float HitPitch(double sizeA, double sizeB);

    // Frame hook: game time to the mixer, slow motion, the coin counter's run.
    void EndOfFrame(Scene& scene) override;

    // The effects, once made (waits for a background synthesis).
    const GameSounds* sounds();
    bool ready() const { return !making_.valid(); }
    audio::Mixer* mixer() const { return mixer_.get(); }

    static constexpr float kMusicGain = 0.45f;
    static constexpr float kCrossfade = 1.5f;  // seconds, at a change of scene

  private:
    struct Made {
        std::unique_ptr<GameSounds> sounds;
        std::shared_ptr<const audio::AudioClip> homeLoop, matchLoop;
    };
    static Made Make(int sampleRate);
    // Takes the background synthesis's sounds once they are made (or waits for them).
    void Adopt(bool wait);
    void OnEvent(const nlohmann::json& e);
    void Stinger(Sfx sfx);
    void StopPull();
    float PanOf(const nlohmann::json& at) const;
    float Jitter(float amount);  // the sound's own draws: the game's seeded ones stay untouched
    void ApplySettings(float seconds);

    std::shared_ptr<audio::Mixer> mixer_;
    std::unique_ptr<GameSounds> sounds_;
    std::shared_ptr<const audio::AudioClip> homeLoop_, matchLoop_;
    std::future<Made> making_;
    int matchListener_ = -1, traceListener_ = -1;
    bool soundOn_ = true, musicOn_ = true;

    Music music_ = Music::None;
    audio::VoiceId musicVoice_ = 0;
    audio::VoiceId pullVoice_ = 0;
    float pullAmount_ = 0;
    audio::VoiceId stingerVoice_ = 0;
    double stingerAt_ = -1;  // unscaled seconds
    int hitVariant_ = 0, stepVariant_ = 0;
    std::unordered_map<int, int> pieceLevels_;  // piece id -> level, to tell level-ups from size-ups
    int coinsLeft_ = 0, coinIndex_ = 0;
    double nextCoinAt_ = 0;  // unscaled seconds
    float lastTimeScale_ = 1;
    uint32_t jitter_ = 0x2545f491u;
};

}  // namespace pf
