/*
 * Mixes playing voices into one stereo stream. Control calls queue commands under a mutex, and
 * Render takes the queue over and applies it, so playback state changes there and not in the
 * caller's thread. Sound then flows in chunks of up to 64 frames from voices to buses, through bus
 * and duck gain, master gain and the limiter, to the output. Gains and pitches are ramps moved
 * once per chunk and interpolated between its ends. Render finishes by publishing the voice ids
 * that IsSounding reads.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace pf::audio {

namespace {
constexpr int kChunk = 64;             // frames mixed with one set of ramp end points
constexpr float kStealFade = 0.003f;   // a stolen voice's way out
constexpr float kTimeSmooth = 0.008f;  // time-scale changes glide over about this long
constexpr float kPauseFade = 0.005f;   // a freeze fades game voices out over this
constexpr float kQuarterPi = 0.785398163f;
}  // namespace

void Mixer::Ramp::To(float t, float seconds, int rate) {
    target = t;
    if (seconds <= 0) {
        // At once: a setting applied before anything plays.
        value = t;
        step = 0;
        return;
    }
    const float samples = std::max(1.f, seconds * float(rate));
    // The step is per frame and starts from the current value, so a ramp redirected midway does
    // not jump. From 0 to 1 in 0.005 s at 48000 Hz is 240 frames, about 0.0042 each.
    step = (target - value) / samples;
}

float Mixer::Ramp::Advance(int n) {
    if (value == target) return value;
    value += step * float(n);
    // Landing exactly on the target matters: the duck stages and the muted-bus test compare for
    // equality. A step of 0 with distance left would never arrive, so it jumps there.
    if ((step > 0 && value > target) || (step < 0 && value < target) || step == 0) value = target;
    return value;
}

// There are twice as many slots as the voice limit, so stopped or stolen voices can finish fading
// while their replacements already play.
Mixer::Mixer(MixerSettings settings)
    : settings_(settings),
      voices_(size_t(std::max(1, settings.voiceLimit)) * 2),
      limiter_(settings.sampleRate, settings.ceiling),
      listed_(new std::atomic<VoiceId>[voices_.size()]) {
    settings_.voiceLimit = std::max(1, settings_.voiceLimit);
    for (int b = 0; b < kBusCount; ++b) {
        busL_[b].assign(kChunk, 0.f);
        busR_[b].assign(kChunk, 0.f);
    }
    outL_.assign(kChunk, 0.f);
    outR_.assign(kChunk, 0.f);
    // Before C++20 a default-constructed atomic holds no defined value, so each entry is set to 0,
    // the id of an empty slot.
    for (size_t i = 0; i < voices_.size(); ++i) listed_[i].store(0, std::memory_order_relaxed);
    // Render swaps these two vectors, so both get the room: up to 256 commands between renders
    // need no allocation.
    queue_.reserve(256);
    applying_.reserve(256);
}

// [SECTION] Control ---------------------------------------------------------------

void Mixer::Push(Command c) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(c));
}

// The id comes back before the voice exists, and 0 means the clip cannot be played. StartVoice may
// still drop the voice at the limit; later commands for that id then find nothing and do nothing.
VoiceId Mixer::Play(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) {
    if (!clip || clip->frames() == 0 || clip->sampleRate() <= 0) return 0;
    // Relaxed order is enough because only distinct ids matter here; the queue's mutex orders the
    // commands themselves.
    const VoiceId id = nextId_.fetch_add(1, std::memory_order_relaxed);
    Command c{Command::Play};
    c.id = id;
    c.clip = std::move(clip);
    c.params = params;
    // A value that is not a number would poison the whole mix, the limiter's memory too.
    auto finite = [](float v, float otherwise) { return std::isfinite(v) ? v : otherwise; };
    c.params.gain = finite(params.gain, 0);
    c.params.pitch = finite(params.pitch, 1);
    c.params.pan = finite(params.pan, 0);
    c.params.fadeIn = finite(params.fadeIn, 0);
    Push(std::move(c));
    return id;
}

void Mixer::Stop(VoiceId voice, float fadeSeconds) {
    if (!voice) return;
    Command c{Command::Stop};
    c.id = voice;
    c.a = fadeSeconds;
    Push(std::move(c));
}

void Mixer::SetGain(VoiceId voice, float gain, float seconds) {
    if (!voice) return;
    Command c{Command::Gain};
    c.id = voice;
    c.a = std::isfinite(gain) ? std::max(0.f, gain) : 0.f;
    c.b = seconds;
    Push(std::move(c));
}

void Mixer::SetPitch(VoiceId voice, float pitch, float seconds) {
    if (!voice) return;
    Command c{Command::Pitch};
    c.id = voice;
    c.a = std::isfinite(pitch) ? std::max(0.f, pitch) : 1.f;
    c.b = seconds;
    Push(std::move(c));
}

void Mixer::StopBus(Bus bus, float fadeSeconds) {
    Command c{Command::StopBus};
    c.bus = int(bus);
    c.a = fadeSeconds;
    Push(std::move(c));
}

void Mixer::SetBusGain(Bus bus, float gain, float seconds) {
    Command c{Command::BusGain};
    c.bus = int(bus);
    c.a = std::isfinite(gain) ? std::max(0.f, gain) : 0.f;
    c.b = seconds;
    Push(std::move(c));
}

void Mixer::SetMasterGain(float gain, float seconds) {
    Command c{Command::Master};
    c.a = std::isfinite(gain) ? std::max(0.f, gain) : 0.f;
    c.b = seconds;
    Push(std::move(c));
}

void Mixer::Duck(Bus bus, float level, float attack, float hold, float release) {
    Command c{Command::Duck};
    c.bus = int(bus);
    c.a = std::clamp(level, 0.f, 1.f);
    c.b = attack;
    c.c = hold;
    c.d = release;
    Push(std::move(c));
}

void Mixer::SetGameTimeScale(float scale) {
    Command c{Command::TimeScale};
    // Scale 0 is a freeze: besides slowing to a halt, Render fades out the voices that do not run
    // in real time.
    c.a = std::isfinite(scale) ? std::clamp(scale, 0.f, 4.f) : 1.f;
    Push(std::move(c));
}

// This reads the list left by the last Render, so a voice just started is not found until a block
// has been rendered, and a stopped one is still found until its fade ends.
bool Mixer::IsSounding(VoiceId voice) const {
    if (!voice) return false;
    for (size_t i = 0; i < voices_.size(); ++i)
        if (listed_[i].load(std::memory_order_relaxed) == voice) return true;
    return false;
}

// [SECTION] Output: commands ------------------------------------------------------

Mixer::Voice* Mixer::Find(VoiceId id) {
    // Empty slots have id 0, so a search for 0 would return one of them; the control calls refuse
    // voice 0 for that reason.
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

void Mixer::Apply(Command& c) {
    const int rate = settings_.sampleRate;
    switch (c.kind) {
        case Command::Play:
            StartVoice(c);
            break;
        case Command::Stop:
            if (Voice* v = Find(c.id)) {
                // The flag is what ends a voice: MixVoice frees the slot once a stopping voice
                // reaches gain 0, while a voice merely set to gain 0 keeps playing silently.
                v->stopping = true;
                v->gain.To(0, c.a, rate);
            }
            break;
        case Command::Gain:
            // A gain command is ignored once the voice is stopping, or it could raise the gain
            // again and the slot would not be freed.
            if (Voice* v = Find(c.id); v && !v->stopping) v->gain.To(c.a, c.b, rate);
            break;
        case Command::Pitch:
            if (Voice* v = Find(c.id)) v->pitch.To(c.a, c.b, rate);
            break;
        case Command::StopBus:
            for (Voice& v : voices_)
                if (v.id && int(v.params.bus) == c.bus) {
                    v.stopping = true;
                    v.gain.To(0, c.a, rate);
                }
            break;
        case Command::BusGain:
            buses_[c.bus].gain.To(c.a, c.b, rate);
            break;
        case Command::Master:
            master_.To(c.a, c.b, rate);
            break;
        case Command::Duck: {
            BusState& b = buses_[c.bus];
            b.duckLevel = c.a;
            b.duckHold = c.c;
            b.duckRelease = c.d;
            // The duck leaves from its present value, so with an attack time a new duck during an
            // earlier release turns down again without a jump. The new level, hold and release
            // replace the old ones.
            b.duck.To(c.a, c.b, rate);
            b.duckStage = 1;
            break;
        }
        case Command::TimeScale:
            timeTarget_ = c.a;
            break;
    }
}

void Mixer::StartVoice(Command& c) {
    const int rate = settings_.sampleRate;
    int active = 0;
    Voice* quietest = nullptr;
    float quietestLevel = 0;
    for (Voice& v : voices_) {
        // Voices already fading out do not count towards the limit and cannot be stolen again.
        if (!v.id || v.stopping) continue;
        ++active;
        // Loudness is judged by what is still to come, so a voice near its quiet tail gives way
        // before one with a loud part ahead. The target gain is used so that a voice still fading
        // in is not taken for a quiet one.
        const float level = v.gain.target * v.clip->PeakFrom(v.position);
        if (!quietest || level < quietestLevel) {
            quietest = &v;
            quietestLevel = level;
        }
    }
    // At the limit, a new voice with gain 0.5 and peak 0.8 scores 0.4: it replaces a voice at 0.3
    // but is dropped if the quietest is at 0.5. A tie keeps the voice already playing.
    if (active >= settings_.voiceLimit && quietest) {
        // The quietest of all, the new voice included, is the one not heard.
        if (c.params.gain * c.clip->peak() <= quietestLevel) {
            dropped_.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        // The stolen voice keeps its slot for a short fade, which avoids a click, and the new one
        // goes into another slot.
        quietest->stopping = true;
        quietest->gain.To(0, kStealFade, rate);
        dropped_.fetch_add(1, std::memory_order_relaxed);
    }
    Voice* slot = nullptr;
    for (Voice& v : voices_)
        if (!v.id) {
            slot = &v;
            break;
        }
    if (!slot) {
        // Every spare slot holds a voice fading out: cut the faintest of them now.
        for (Voice& v : voices_)
            if (v.stopping && (!slot || v.gain.value < slot->gain.value)) slot = &v;
        if (!slot) return;
    }
    Voice& v = *slot;
    v.id = c.id;
    v.clip = std::move(c.clip);
    v.params = c.params;
    v.params.pan = std::clamp(v.params.pan, -1.f, 1.f);
    v.position = 0;
    v.stopping = false;
    // The slot may still hold its last voice's gain, so the starting value must be set before To
    // works out the step from it.
    v.gain.value = c.params.fadeIn > 0 ? 0.f : std::max(0.f, c.params.gain);
    v.gain.To(std::max(0.f, c.params.gain), c.params.fadeIn, rate);
    v.pitch.value = v.pitch.target = std::max(0.f, c.params.pitch);
    v.pitch.step = 0;
    v.started = ++startCount_;
}

// [SECTION] Output: mixing --------------------------------------------------------

void Mixer::MixVoice(Voice& v, int n, float timeFrom, float timeTo, float pauseFrom, float pauseTo) {
    const AudioClip& clip = *v.clip;
    const float* s = clip.data();
    const size_t len = clip.frames();
    // Clip frames to move per output frame: a 24000 Hz clip in a 48000 Hz mix advances 0.5 at
    // pitch 1.
    const double base = double(clip.sampleRate()) / double(settings_.sampleRate);
    float t0 = 1, t1 = 1, p0 = 1, p1 = 1;
    if (v.params.time == TimeFollow::Game) {
        t0 = timeFrom;
        t1 = timeTo;
    }
    if (v.params.time != TimeFollow::Real) {
        p0 = pauseFrom;
        p1 = pauseTo;
    }
    // The old value has to be read before Advance moves it; the two initialisers run left to
    // right, giving the gain at each end of the chunk.
    const float g0 = v.gain.value, g1 = v.gain.Advance(n);
    const float r0 = v.pitch.value, r1 = v.pitch.Advance(n);
    const double rate0 = r0 * t0 * base, rate1 = r1 * t1 * base;
    // A voice on a muted bus keeps its place without being mixed (the music while it is off).
    const BusState& bus = buses_[int(v.params.bus)];
    // The target is tested too, because voices are mixed before the bus ramp moves: a bus just
    // starting to open is still at 0 but needs its voices.
    const bool muted = bus.gain.value == 0 && bus.gain.target == 0;
    const float amp0 = muted ? 0.f : g0 * p0, amp1 = muted ? 0.f : g1 * p1;
    // Equal-power panning: -1 gives left 1 and right 0, while 0 gives about 0.707 on both, so the
    // total power stays the same across the range.
    const float angle = (v.params.pan + 1.f) * kQuarterPi;
    const float panL = std::cos(angle), panR = std::sin(angle);
    float* L = busL_[int(v.params.bus)].data();
    float* R = busR_[int(v.params.bus)].data();
    const float inv = 1.f / float(n);
    double pos = v.position;
    bool ended = false;
    if (amp0 == 0 && amp1 == 0) {
        // Silent for the whole chunk (paused, or faded right down): only move along.
        const double advance = (rate0 + rate1) * 0.5 * n;
        pos += advance;
        if (pos >= double(len)) {
            if (v.params.loop)
                pos = std::fmod(pos, double(len));
            else
                ended = true;
        }
    } else {
        for (int i = 0; i < n; ++i) {
            // k stops one step short of 1, and the next chunk starts from this one's end values,
            // so the ramps join without a repeated step.
            const float k = float(i) * inv;
            const size_t idx = size_t(pos);
            const float frac = float(pos - double(idx));
            const float a = s[idx];
            // After the last frame a loop blends towards its first sample and a one-shot towards
            // silence, which keeps the read inside the clip.
            const float b = idx + 1 < len ? s[idx + 1] : (v.params.loop ? s[0] : 0.f);
            const float x = (a + (b - a) * frac) * (amp0 + (amp1 - amp0) * k);
            L[i] += x * panL;
            R[i] += x * panR;
            pos += rate0 + (rate1 - rate0) * double(k);
            if (pos >= double(len)) {
                if (!v.params.loop) {
                    ended = true;
                    break;
                }
                // The remainder keeps the fraction of a frame, and also copes with a step longer
                // than the whole clip.
                pos = std::fmod(pos, double(len));
            }
        }
    }
    v.position = pos;
    if (ended || (v.stopping && v.gain.value <= 0)) {
        v.id = 0;
        v.clip.reset();
    }
}

// Stage 1 moves to the duck level, 2 holds, 3 returns to full gain and 0 is idle. Stages change
// once per chunk, so a hold of 0.01 s at 48000 Hz, 7.5 chunks long, lasts 8.
void Mixer::AdvanceDuck(BusState& b, int n) {
    const int rate = settings_.sampleRate;
    b.duck.Advance(n);
    switch (b.duckStage) {
        case 1:
            if (b.duck.value == b.duck.target) b.duckStage = 2;
            break;
        case 2:
            b.duckHold -= float(n) / float(rate);
            if (b.duckHold <= 0) {
                b.duck.To(1, b.duckRelease, rate);
                b.duckStage = 3;
            }
            break;
        case 3:
            if (b.duck.value == b.duck.target) b.duckStage = 0;
            break;
        default:
            break;
    }
}

void Mixer::Render(float* stereo, int frames) {
    {
        // The lock covers just a swap, so control calls do not wait for the mixing.
        std::lock_guard<std::mutex> lock(queueMutex_);
        applying_.swap(queue_);
    }
    for (Command& c : applying_) Apply(c);
    // This must be empty before the next swap, or old commands would go back into the queue and be
    // applied twice.
    applying_.clear();

    const int rate = settings_.sampleRate;
    // At 48000 Hz each chunk closes about 15% of the remaining gap to the target time scale.
    const float timeK = 1.f - std::exp(-float(kChunk) / (kTimeSmooth * float(rate)));
    const float pauseStep = float(kChunk) / (kPauseFade * float(rate));
    for (int done = 0; done < frames;) {
        const int n = std::min(kChunk, frames - done);
        const float time0 = timeScale_;
        timeScale_ += (timeTarget_ - timeScale_) * timeK;
        // The glide alone only creeps closer; the snap brings a frozen scale to exactly 0, so game
        // voices stop moving.
        if (std::fabs(timeScale_ - timeTarget_) < 1e-4f) timeScale_ = timeTarget_;
        const float pause0 = pause_;
        // The target steers this fade, not the gliding scale, so a freeze silences voices in 4
        // chunks at 48000 Hz, before the slowing pitch has run its course.
        pause_ = timeTarget_ > 0 ? std::min(1.f, pause_ + pauseStep) : std::max(0.f, pause_ - pauseStep);

        for (int b = 0; b < kBusCount; ++b) {
            std::fill_n(busL_[b].begin(), n, 0.f);
            std::fill_n(busR_[b].begin(), n, 0.f);
        }
        for (Voice& v : voices_)
            if (v.id) MixVoice(v, n, time0, timeScale_, pause0, pause_);

        std::fill_n(outL_.begin(), n, 0.f);
        std::fill_n(outR_.begin(), n, 0.f);
        const float inv = 1.f / float(n);
        for (int b = 0; b < kBusCount; ++b) {
            BusState& bus = buses_[b];
            const float g0 = bus.gain.value * bus.duck.value;
            bus.gain.Advance(n);
            AdvanceDuck(bus, n);
            const float g1 = bus.gain.value * bus.duck.value;
            // The skip comes after the ramps have advanced, so fades and duck timing carry on
            // while a bus is silent.
            if (g0 == 0 && g1 == 0) continue;
            for (int i = 0; i < n; ++i) {
                const float g = g0 + (g1 - g0) * float(i) * inv;
                outL_[size_t(i)] += busL_[b][size_t(i)] * g;
                outR_[size_t(i)] += busR_[b][size_t(i)] * g;
            }
        }
        const float m0 = master_.value, m1 = master_.Advance(n);
        for (int i = 0; i < n; ++i) {
            const float g = m0 + (m1 - m0) * float(i) * inv;
            outL_[size_t(i)] *= g;
            outR_[size_t(i)] *= g;
        }
        // Limiting follows all the gains, since a later gain could lift samples over the ceiling.
        // The limiter carries its delay line from chunk to chunk, so chunks must reach it in
        // order.
        limiter_.Process(outL_.data(), outR_.data(), n);
        float* out = stereo + size_t(done) * 2;
        for (int i = 0; i < n; ++i) {
            // Full scale is the hard edge of the device; the limiter keeps below it, this
            // only guards the device against a bad clip.
            out[2 * i] = std::clamp(outL_[size_t(i)], -1.f, 1.f);
            out[2 * i + 1] = std::clamp(outR_[size_t(i)], -1.f, 1.f);
        }
        done += n;
    }

    int count = 0;
    for (size_t i = 0; i < voices_.size(); ++i) {
        // Published after mixing, so voices that ended in this block are already gone, while those
        // still fading are listed and counted.
        listed_[i].store(voices_[i].id, std::memory_order_relaxed);
        if (voices_[i].id) ++count;
    }
    sounding_.store(count, std::memory_order_relaxed);
}

}  // namespace pf::audio
