// [SECTION] index: attach and settings; playing and music; the events; the frame.

#include "ui/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <future>

#include "economy/GameTrace.h"
#include "economy/SaveKeys.h"
#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "match/MatchEvents.h"
#include "ui/MusicLoops.h"

namespace pf {

using audio::Bus;
using audio::TimeFollow;
using audio::VoiceId;
using audio::VoiceParams;

namespace {

constexpr float kBusFade = 0.005f;  // a toggle's ramp: at once, without a click

// Used for the "sound" event only, to keep its numbers short: 0.12345 becomes 0.123. The voice
// itself plays with the unrounded values.
double Round3(double v) {
    return std::round(v * 1000.0) / 1000.0;
}

// Menus, stingers and announcements keep real time; what happens in the world slows with it.
TimeFollow TimeOf(Sfx s) {
    // A sound not listed here follows game time, so a new menu sound must be added to the list.
    switch (s) {
        case Sfx::Tap:
        case Sfx::Popup:
        case Sfx::Tick:
        case Sfx::Coin:
        case Sfx::SlowMo:
        case Sfx::RoundWin:
        case Sfx::RoundLoss:
        case Sfx::LevelWin:
        case Sfx::LevelLoss:
            return TimeFollow::Real;
        default:
            return TimeFollow::Game;
    }
}

}  // namespace

// [SECTION] Attach and settings

SoundManager& SoundManager::Attach(Scene& scene, std::shared_ptr<audio::Mixer> mixer, bool background) {
    // One manager per scene: if there is one already it is returned, and the mixer and background
    // given here are ignored.
    if (SoundManager* s = scene.GetSystem<SoundManager>()) return *s;
    return scene.AddSystem<SoundManager>(std::move(mixer), background);
}

SoundManager::Made SoundManager::Make(int sampleRate) {
    // The two loops are made beside the effects: the wait is the longest of the three,
    // not their sum.
    auto home = std::async(std::launch::async, &MusicLoops::Home);
    auto match = std::async(std::launch::async, &MusicLoops::Match);
    // The effects are made on the calling thread while the loops run on their own. get() then
    // waits for each loop and rethrows what it threw.
    Made m;
    m.sounds = std::make_unique<GameSounds>(GameSounds::Make(sampleRate));
    m.homeLoop = home.get();
    m.matchLoop = match.get();
    return m;
}

// Without a mixer nothing is made or heard, but settings and events are still handled. The
// listeners come last, once the state they use is set.
SoundManager::SoundManager(std::shared_ptr<audio::Mixer> mixer, bool background) : mixer_(std::move(mixer)) {
    Instance = this;
    if (mixer_) {
        // Deferred work starts only when asked for, so Adopt(true) makes the sounds right here on
        // this thread. In the background case a later Adopt(false) collects them.
        making_ = std::async(background ? std::launch::async : std::launch::deferred, &SoundManager::Make,
                             mixer_->sampleRate());
        if (!background) Adopt(true);
    }
    soundOn_ = save::isSoundOn.Get() != 0;
    musicOn_ = save::isMusicOn.Get() != 0;
    ApplySettings(0);
    matchListener_ = MatchEvents::Listen([this](const nlohmann::json& e) { OnEvent(e); });
    traceListener_ = GameTrace::Listen([this](const nlohmann::json& e) { OnEvent(e); });
}

// The listeners capture this, so they are removed before anything else goes.
SoundManager::~SoundManager() {
    MatchEvents::Unlisten(matchListener_);
    GameTrace::Unlisten(traceListener_);
    if (mixer_) {
        // Whatever output keeps rendering hears the game's sound end, not cut.
        mixer_->StopBus(Bus::Effects, 0.05f);
        mixer_->StopBus(Bus::Music, 0.3f);
    }
    // A newer manager may have taken Instance over; it must keep it.
    if (Instance == this) Instance = nullptr;
}

// Takes the finished sounds over once: get() leaves the future invalid, so later calls return at
// the first line. With wait false it never blocks. A deferred future never reports ready, which is
// why the constructor has to pass true.
void SoundManager::Adopt(bool wait) {
    if (!making_.valid()) return;
    if (!wait && making_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    Made m = making_.get();
    sounds_ = std::move(m.sounds);
    homeLoop_ = std::move(m.homeLoop);
    matchLoop_ = std::move(m.matchLoop);
    // The music asked for meanwhile starts now.
    const Music wanted = music_;
    // Reset first, or PlayMusic would see the wanted music as already playing and return.
    music_ = Music::None;
    PlayMusic(wanted);
}

// Blocks until the sounds are made, unlike Play, which skips a sound that is not ready. Null when
// there is no mixer.
const GameSounds* SoundManager::sounds() {
    Adopt(true);
    return sounds_.get();
}

bool SoundManager::isSoundOn() {
    return Instance ? Instance->soundOn_ : save::isSoundOn.Get() != 0;
}
bool SoundManager::isMusicOn() {
    return Instance ? Instance->musicOn_ : save::isMusicOn.Get() != 0;
}

void SoundManager::SetSoundOn(bool on) {
    save::isSoundOn.Set(on ? 1 : 0);
    if (!Instance) return;
    Instance->soundOn_ = on;
    // The pull sound loops, so muting alone would let it come back when sound is switched on
    // again.
    if (!on) Instance->StopPull();
    Instance->ApplySettings(kBusFade);
}

void SoundManager::SetMusicOn(bool on) {
    save::isMusicOn.Set(on ? 1 : 0);
    if (!Instance) return;
    Instance->musicOn_ = on;
    Instance->ApplySettings(kBusFade);
}

void SoundManager::ApplySettings(float seconds) {
    if (!mixer_) return;
    // The music keeps its place while muted, so switching it back on goes on from there.
    mixer_->SetBusGain(Bus::Effects, soundOn_ ? 1.f : 0.f, seconds);
    mixer_->SetBusGain(Bus::Music, musicOn_ ? 1.f : 0.f, seconds);
}

// [SECTION] Playing and music

float SoundManager::HitGain(double impulse) {
    // Loudness grows more slowly than the impulse, as hearing does; a resting touch is silent.
    if (!(impulse > 0.2)) return 0;
    // Impulse 10 and above gives the top gain of 0.9; impulse 1 gives about 0.23. The test above
    // is written with ! so that NaN is silent too.
    return float(std::min(1.0, std::pow(impulse / 10.0, 0.6)) * 0.9);
}

float SoundManager::HitPitch(double sizeA, double sizeB) {
    // Bigger pieces ring lower.
    const double size = std::clamp((sizeA + sizeB) * 0.5, 0.3, 4.0);
    // Average size 1 gives pitch 1 and size 2 about 0.62; size 4 would give 0.38 and is held at
    // 0.5. The clamp on size also keeps the division away from zero.
    return float(std::clamp(std::pow(1.0 / size, 0.7), 0.5, 1.8));
}

// A xorshift step, then a scaling of the 32-bit state to between -amount and +amount. The state
// must never be 0, because xorshift would stay there.
float SoundManager::Jitter(float amount) {
    jitter_ ^= jitter_ << 13;
    jitter_ ^= jitter_ >> 17;
    jitter_ ^= jitter_ << 5;
    return amount * (float(jitter_) * (2.f / 4294967296.f) - 1.f);
}

// Returns 0 when no voice was started. The event goes out before the mixer and the sounds are
// checked, so a trace shows sounds even in a run without output.
VoiceId SoundManager::Play(Sfx sfx, float gain, float pitch, float pan, int variant) {
    if (!soundOn_ || gain <= 0) return 0;
    Adopt(false);
    gain = std::min(gain, 1.f);
    if (MatchEvents::enabled())
        MatchEvents::Emit(
            "sound", {{"name", GameSounds::Name(sfx)}, {"gain", Round3(gain)}, {"pitch", Round3(pitch)}});
    if (!mixer_ || !sounds_) return 0;
    VoiceParams p;
    p.gain = gain;
    p.pitch = pitch;
    p.pan = pan;
    p.time = TimeOf(sfx);
    // Pull goes on until stopped: the caller must keep its voice id for StopPull.
    p.loop = sfx == Sfx::Pull;
    return mixer_->Play(sounds_->Get(sfx, variant), p);
}

// It does not look at musicOn_: muted music runs on at zero bus gain. The request is recorded even
// if the loops are not ready, and Adopt starts it later.
void SoundManager::PlayMusic(Music which) {
    Adopt(false);
    if (which == music_) return;
    music_ = which;
    if (!mixer_) return;
    // The old loop fades out over the same time as the new one fades in. Music::None has no clip,
    // so it only fades out.
    if (musicVoice_) mixer_->Stop(musicVoice_, kCrossfade);
    musicVoice_ = 0;
    const auto& clip = which == Music::Home ? homeLoop_ : which == Music::Match ? matchLoop_ : nullptr;
    if (!clip) return;
    VoiceParams p;
    p.gain = kMusicGain;
    p.bus = Bus::Music;
    p.loop = true;
    p.time = TimeFollow::PauseOnly;
    p.fadeIn = kCrossfade;
    musicVoice_ = mixer_->Play(clip, p);
}

void SoundManager::Stinger(Sfx sfx) {
    // A level's result follows its last round's: the second replaces the first.
    if (stingerVoice_ && mixer_ && Time::unscaledTime - stingerAt_ < 1.5) mixer_->Stop(stingerVoice_, 0.05f);
    stingerVoice_ = Play(sfx, 0.8f);
    stingerAt_ = Time::unscaledTime;
    // The music is lowered only when the stinger can be heard, for a time taken from the clip: 2
    // seconds of sound pass 1.7 here.
    if (mixer_ && sounds_ && soundOn_)
        mixer_->Duck(Bus::Music, 0.25f, 0.08f, float(sounds_->Get(sfx)->seconds()) - 0.3f, 1.2f);
}

void SoundManager::StopPull() {
    if (mixer_ && pullVoice_) mixer_->Stop(pullVoice_, 0.04f);
    pullVoice_ = 0;
}

// Anything unusable, such as no camera, a malformed position or a point behind the camera, gives
// 0, the centre.
float SoundManager::PanOf(const nlohmann::json& at) const {
    Camera* cam = Camera::main();
    if (!cam || !at.is_array() || at.size() != 3 || Screen::width <= 0) return 0;
    for (const nlohmann::json& v : at)
        if (!v.is_number()) return 0;
    const Vec3 world(at[0].get<float>(), at[1].get<float>(), at[2].get<float>());
    const Vec3 screen = cam->WorldToScreenPoint(world);
    if (!std::isfinite(screen.x) || screen.z < 0) return 0;
    // Maps the screen's width to -0.6 to 0.6, so no sound sits wholly on one side. At x 600 of 800
    // the pan is 0.3.
    return std::clamp((screen.x / float(Screen::width)) * 2.f - 1.f, -1.f, 1.f) * 0.6f;
}

// [SECTION] The events

void SoundManager::OnEvent(const nlohmann::json& e) {
    // value() falls back to the default when a key is missing, but throws when the key holds an
    // incompatible type.
    const std::string ev = e.value("ev", "");
    // Play emits these itself, on the same MatchEvents this handler listens to.
    if (ev == "sound") return;
    if (ev == "hit") {
        const nlohmann::json size = e.value("size", nlohmann::json::array({1.0, 1.0}));
        auto sizeOf = [&size](size_t i) {
            return size.is_array() && size.size() == 2 && size[i].is_number() ? size[i].get<double>() : 1.0;
        };
        const float gain = HitGain(e.value("impulse", 0.0));
        const float pitch = HitPitch(sizeOf(0), sizeOf(1));
        Play(Sfx::Hit, gain, pitch * (1.f + Jitter(0.03f)), PanOf(e.value("at", nlohmann::json())),
             hitVariant_++);
    } else if (ev == "barrier") {
        const double impulse = e.value("impulse", 0.0);
        // The curve of HitGain with other numbers: full gain, here 0.8, is reached at impulse 8.
        if (impulse > 0.2)
            Play(Sfx::Barrier, float(std::min(1.0, std::pow(impulse / 8.0, 0.6)) * 0.8), 1.f + Jitter(0.04f),
                 PanOf(e.value("at", nlohmann::json())));
    } else if (ev == "splash") {
        const float size = std::clamp(float(e.value("size", 1.0)), 0.6f, 2.f);
        const bool piece = e.value("what", "") == "piece";
        // A bigger piece splashes louder and lower: size 2 gives gain 0.99 and pitch 0.71.
        // Anything else uses fixed values.
        Play(Sfx::Splash, piece ? 0.7f * std::sqrt(size) : 0.6f,
             piece ? std::clamp(1.f / std::sqrt(size), 0.6f, 1.3f) : 0.8f,
             PanOf(e.value("at", nlohmann::json())));
    } else if (ev == "out") {
        if (e.value("how", "") == "edge")
            Play(Sfx::Rim, 0.5f, 1.f + Jitter(0.05f));
        else
            Play(Sfx::Hit, 0.85f, 0.6f);  // cut or smashed
    } else if (ev == "pull") {
        const float amount = std::clamp(float(e.value("amount", 0.0)), 0.f, 1.f);
        pullAmount_ = amount;
        // Amount 0 begins a pull. The old loop is stopped first, since overwriting its id would
        // leave it playing with no way to stop it.
        if (amount <= 0) {
            StopPull();
            pullVoice_ = Play(Sfx::Pull, 0.12f, 0.8f);
        } else {
            if (mixer_ && pullVoice_) {
                // At amount 0 these formulas give the 0.8 and 0.12 the loop began with, so it
                // glides without a jump; at 0.5 they give 1.2 and 0.27.
                mixer_->SetPitch(pullVoice_, 0.8f + 0.8f * amount, 0.06f);
                mixer_->SetGain(pullVoice_, 0.12f + 0.3f * amount, 0.06f);
            }
            Play(Sfx::PullTick, 0.18f + 0.12f * amount, 1.f + 0.8f * amount);
        }
    } else if (ev == "pullend") {
        // pullAmount_ is left alone, so a launch that comes after the end of the pull still knows
        // its strength.
        StopPull();
    } else if (ev == "launch") {
        if (e.value("team", "") == "player")
            Play(Sfx::Release, 0.35f + 0.5f * pullAmount_, 0.9f + 0.3f * pullAmount_);
        else
            Play(Sfx::Release, 0.5f, 0.9f + Jitter(0.05f));
        pullAmount_ = 0;
    } else if (ev == "start") {
        // Every piece's level at the round's start, to tell a level-up from a size-up.
        StopPull();
        pieceLevels_.clear();
        auto note = [this](const nlohmann::json& list) {
            if (!list.is_array()) return;
            for (const nlohmann::json& p : list)
                if (p.is_object()) pieceLevels_[p.value("id", 0)] = p.value("level", 0);
        };
        note(e.value("player", nlohmann::json()));
        // "player" is one list of pieces, while "ai" is a list of such lists, one per side.
        for (const nlohmann::json& side : e.value("ai", nlohmann::json::array())) note(side);
        PlayMusic(Music::Match);
    } else if (ev == "grow") {
        const int id = e.value("piece", 0), level = e.value("level", 0);
        auto it = pieceLevels_.find(id);
        // A piece not noted at the start counts as a size-up, whatever its level. The stored level
        // is updated only after this comparison.
        const bool rose = it != pieceLevels_.end() && level > it->second && level > 0;
        pieceLevels_[id] = level;
        Play(rose ? Sfx::LevelUp : Sfx::SizeUp, 0.6f);
    } else if (ev == "round") {
        Stinger(e.value("result", "") == "win" ? Sfx::RoundWin : Sfx::RoundLoss);
    } else if (ev == "levelend") {
        Stinger(e.value("result", "") == "win" ? Sfx::LevelWin : Sfx::LevelLoss);
    } else if (ev == "pay") {
        // The counter runs up: a coin a tick, more for more, rising.
        const int amount = e.value("amount", 0);
        if (amount > 0) {
            // An amount of 45 gives 7 coins, under 10 gives 3, and 90 or more gives 12. A new
            // payment replaces a run still sounding; EndOfFrame plays the coins.
            coinsLeft_ = std::clamp(3 + amount / 10, 3, 12);
            coinIndex_ = 0;
            nextCoinAt_ = Time::unscaledTime;
        }
    } else if (ev == "screen") {
        // A popup or a screen over the play opens; the two the game lives on only switch.
        const std::string name = e.value("name", "");
        if (e.value("shown", false) && name != "GamePlayScreen" && name != "StartScreen")
            Play(Sfx::Popup, 0.5f);
    } else if (ev == "press") {
        Play(Sfx::Tap, 0.5f);
    } else if (ev == "roulette") {
        Play(Sfx::Tick, 0.5f, 1.f + Jitter(0.02f));
    } else if (ev == "power") {
        const std::string power = e.value("power", "");
        if (power == "sword") Play(Sfx::Sword, 0.7f);
        if (power == "shield") Play(Sfx::Shield, 0.7f);
    } else if (ev == "step") {
        // Even steps pan left and odd ones right, like two feet.
        const int v = stepVariant_++;
        Play(Sfx::Step, 0.22f, 1.f + Jitter(0.05f), v % 2 ? 0.15f : -0.15f, v);
    } else if (ev == "march") {
        PlayMusic(Music::Match);
    } else if (ev == "home") {
        StopPull();
        PlayMusic(Music::Home);
    } else if (ev == "reload") {
        StopPull();
    }
}

// [SECTION] The frame

void SoundManager::EndOfFrame(Scene&) {
    // Asked each frame, so sounds made in the background, and the music waiting for them, start
    // even when nothing else plays.
    Adopt(false);
    const float scale = Time::timeScale;
    if (mixer_) mixer_->SetGameTimeScale(scale);
    // Plays only on the way down from full speed: 1 to 0.3 sounds, 0.3 to 0.2 does not. A scale of
    // 0 is a pause and is left out.
    if (lastTimeScale_ >= 0.999f && scale > 0 && scale < 0.999f) Play(Sfx::SlowMo, 0.55f);
    lastTimeScale_ = scale;
    // A loop, since a long frame can owe several coins. The next time advances from the planned
    // one, not from now, which keeps the pace at 0.06 seconds; unscaled time keeps it through slow
    // motion.
    while (coinsLeft_ > 0 && Time::unscaledTime >= nextCoinAt_) {
        Play(Sfx::Coin, 0.45f, 1.f + 0.04f * float(coinIndex_));
        ++coinIndex_;
        --coinsLeft_;
        nextCoinAt_ += 0.06;
    }
}

}  // namespace pf
